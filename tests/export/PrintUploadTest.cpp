#include <gtest/gtest.h>

#include "engine/FileSystem.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "export/PrintUpload.h"
#include "meshfiles/StlWriter.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"
#include "support/VoxelSurface.h"

namespace vw {
namespace {

const char kKey[] = "0123456789abcde";

struct Harness {
  Services services;
  std::vector<std::string> opened;
  TempFolder data;

  Harness() {
    services.persistentDataPath = data.Dir();
    services.httpClient = std::make_shared<HttpClient>();
    services.openUrl = [this](const std::string& address) { opened.push_back(address); };
  }
};

void ExpectKeyNeverLogged(const LogCapture& log) {
  for (const auto& e : log.Entries()) EXPECT_EQ(e.message.find(kKey), std::string::npos) << e.message;
}

TEST(PrintUpload, SendsTheModelAndOpensTheAnsweredPage) {
  LoopbackServer server;
  ASSERT_TRUE(server.ok());
  // The JSON escapes are not part of the address.
  server.SetAnswer({200, R"({"id": 7, "redir": "https:\/\/print.example\/order\/42?from=app&n=1"})"});
  const Mesh models[] = {VoxelSurface(SolidBox(2, 1, 1)), Mesh()};
  for (const Mesh& model : models) {
    Harness h;
    const std::string text = StlWriter::MakeText(model);
    LogCapture log;
    PrintUpload upload(h.services);
    ASSERT_TRUE(upload.Start(text, {server.Endpoint(), kKey}));
    EXPECT_EQ(upload.state(), PrintUpload::State::Sending);
    ASSERT_TRUE(PollUntilDone([&] { return upload.Poll(); }));
    EXPECT_EQ(upload.state(), PrintUpload::State::Opened);
    EXPECT_EQ(h.opened, std::vector<std::string>{"https://print.example/order/42?from=app&n=1"});
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_TRUE(log.ContainsAny("/api/v2/printable-packs?private-key=***"));
    ExpectKeyNeverLogged(log);
  }
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  for (size_t i = 0; i < requests.size(); ++i) {
    const auto& r = requests[i];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/api/v2/printable-packs");
    EXPECT_EQ(r.target, std::string("/api/v2/printable-packs?private-key=") + kKey);
    EXPECT_EQ(r.contentType.rfind("multipart/form-data", 0), 0u) << r.contentType;
    ASSERT_EQ(r.files.size(), 1u);
    EXPECT_EQ(r.files[0].name, "files");
    EXPECT_EQ(r.files[0].filename, "mesh.stl");
    EXPECT_EQ(r.files[0].content_type, "application/octet-stream");
    EXPECT_EQ(r.files[0].content, StlWriter::MakeText(models[i]));
  }
  EXPECT_EQ(requests[1].files[0].content, "solid \nendsolid \n");
}

TEST(PrintUpload, FailedAnswersOpenNothing) {
  using std::chrono::milliseconds;
  LoopbackServer server;
  ASSERT_TRUE(server.ok());
  RefusingPort refusing;
  RawServer silent(""), garbage("HTTP/9 what\r\n\r\n{\"redir\":\"https://print.example/\"}");
  RawServer slow("HTTP/1.1 200 OK\r\nContent-Length: 38\r\n\r\n{\"redir\":\"https://print.example/slow\"}",
                 milliseconds(20));
  ASSERT_TRUE(silent.ok() && garbage.ok() && slow.ok());
  struct Case {
    const char* name;
    LoopbackServer::Answer answer;
    std::string peer;  // another server than `server`, or empty
    const char* logged;
  };
  const Case cases[] = {
      {"server error", {500, R"({"redir":"https://print.example/"})"}, "", "HTTP status 500"},
      {"not found", {404, "missing", "text/plain"}, "", "HTTP status 404"},
      {"a redirect's body", {303, R"({"redir":"https://print.example/"})"}, "", "HTTP status 303"},
      {"huge",
       {200, R"({"redir":"https://print.example/", "pad":")" + std::string(2 << 20, 'x') + "\"}"},
       "",
       "larger than"},
      {"refused connection", {}, refusing.Endpoint(), "failed"},
      {"silent", {}, silent.Endpoint(), "no complete answer within 0.4 s"},
      {"a byte at a time", {}, slow.Endpoint(), "no complete answer within 0.4 s"},
      {"malformed", {}, garbage.Endpoint(), "failed"},
      {"not JSON", {200, "<html>order</html>", "text/html"}, "", "not JSON"},
      {"empty body", {200, ""}, "", "not JSON"},
      {"not an object", {200, R"(["https://print.example/"])"}, "", "not a JSON object"},
      {"no redir", {200, R"({"url":"https://print.example/"})"}, "", "no \"redir\""},
      {"redir not a string", {200, R"({"redir":42})"}, "", "no \"redir\""},
      {"script address", {200, R"j({"redir":"javascript:alert(1)"})j"}, "", "not an http or https address"},
      {"file address", {200, R"({"redir":"file:///etc/passwd"})"}, "", "not an http or https address"},
      {"option-like", {200, R"({"redir":"--help https://print.example/"})"}, "", "not an http or https"},
      {"blank inside", {200, R"({"redir":"https://print.example/a b"})"}, "", "not an http or https"},
      {"user information",
       {200, R"({"redir":"https://print.example@evil.example/"})"},
       "",
       "without user information"},
  };
  const std::string text = StlWriter::MakeText(VoxelSurface(SolidBox(1, 1, 1)));
  for (const auto& c : cases) {
    server.SetAnswer(c.answer);
    Harness h;
    LogCapture log;
    PrintUpload upload(h.services);
    PrintServiceSettings settings{c.peer.empty() ? server.Endpoint() : c.peer, kKey};
    settings.totalTimeout = 0.4;
    ASSERT_TRUE(upload.Start(text, settings)) << c.name;
    ASSERT_TRUE(PollUntilDone([&] { return upload.Poll(); })) << c.name;
    EXPECT_EQ(upload.state(), PrintUpload::State::Failed) << c.name;
    EXPECT_TRUE(h.opened.empty()) << c.name;
    EXPECT_EQ(log.ErrorCount(), 1) << c.name;
    ASSERT_FALSE(h.services.messages.entries().empty()) << c.name;
    EXPECT_EQ(h.services.messages.entries().back().kind, MessageKind::Failure) << c.name;
    EXPECT_TRUE(log.Contains(c.logged))
        << c.name << ": " << (log.Entries().empty() ? "" : log.Entries().back().message);
    ExpectKeyNeverLogged(log);
  }
}

// Finishes on its third poll, recording what it was asked to send.
class ScriptedClient : public HttpClient {
 public:
  int posts = 0;
  std::string url;
  HttpFormFile file;
  HttpTimeouts timeouts;
  HttpResponse answer;

  std::unique_ptr<HttpRequest> PostForm(const std::string& u, const HttpFormFile& f,
                                        const HttpTimeouts& t) override {
    ++posts;
    url = u;
    file = f;
    timeouts = t;
    return std::make_unique<Request>(answer);
  }

 private:
  class Request : public HttpRequest {
   public:
    explicit Request(HttpResponse r) : answer_(std::move(r)) {}
    bool Poll() override {
      if (++polls_ == 3) Finish(answer_);
      return done();
    }

   private:
    HttpResponse answer_;
    int polls_ = 0;
  };
};

TEST(PrintUpload, AnswerIsHandledByThePollThatSeesIt) {
  LogCapture quiet;
  Harness h;
  auto client = std::make_shared<ScriptedClient>();
  client->answer.status = 200;
  client->answer.body = R"({"redir":"https://print.example/o/1"})";
  h.services.httpClient = client;
  PrintUpload upload(h.services);
  ASSERT_TRUE(upload.Start("solid \nendsolid \n", {"https://print.example/", "k&y"}));
  EXPECT_EQ(client->url, "https://print.example/api/v2/printable-packs?private-key=k%26y");
  EXPECT_EQ(client->file.content, "solid \nendsolid \n");
  EXPECT_EQ(client->timeouts.connect, std::chrono::seconds(10));
  EXPECT_EQ(client->timeouts.total, std::chrono::seconds(120));
  EXPECT_FALSE(upload.Poll());
  EXPECT_FALSE(upload.Poll());
  EXPECT_TRUE(h.opened.empty());
  EXPECT_TRUE(upload.Poll());
  EXPECT_EQ(h.opened, std::vector<std::string>{"https://print.example/o/1"});
  EXPECT_TRUE(upload.Poll());  // handled once
  EXPECT_EQ(h.opened.size(), 1u);
  LogCapture log;
  EXPECT_FALSE(upload.Start("solid \nendsolid \n", {"https://print.example/", "k&y"}));
  EXPECT_EQ(log.ErrorCount(), 1);
  EXPECT_EQ(client->posts, 1);
}

TEST(PrintUpload, WithoutSettingsNothingIsSent) {
  struct Case {
    const char* name;
    const char* file;  // print-service.json, or nullptr
    std::string text;
    const char* logged;
  };
  const Case cases[] = {
      {"no settings", nullptr, "solid \nendsolid \n", "VOXELWRIGHT_PRINT_ENDPOINT"},
      {"no key", R"({"endpoint":"https://print.example"})", "solid \nendsolid \n", "VOXELWRIGHT_PRINT_KEY"},
      {"bad endpoint", R"({"endpoint":"file:///tmp","privateKey":"k"})", "solid \nendsolid \n",
       "not an http"},
      {"no model text", R"({"endpoint":"https://print.example","privateKey":"k"})", "", "no model text"},
  };
  ::unsetenv("VOXELWRIGHT_PRINT_ENDPOINT");
  ::unsetenv("VOXELWRIGHT_PRINT_KEY");
  for (const auto& c : cases) {
    Harness h;
    auto client = std::make_shared<ScriptedClient>();
    h.services.httpClient = client;
    if (c.file) {
      ASSERT_TRUE(FileSystem::WriteTextFileAtomic(h.data.Path(PrintServiceSettings::kFileName), c.file));
    }
    LogCapture log;
    PrintUpload upload(h.services);
    EXPECT_FALSE(upload.Start(c.text)) << c.name;
    EXPECT_TRUE(upload.Poll()) << c.name;
    EXPECT_EQ(upload.state(), PrintUpload::State::Failed) << c.name;
    EXPECT_EQ(client->posts, 0) << c.name;
    EXPECT_TRUE(log.Contains(c.logged)) << c.name;
    EXPECT_TRUE(h.opened.empty()) << c.name;
  }
}

}  // namespace
}  // namespace vw
