/*
 * Uploads a file as a form through HttpClient and checks both what arrives at the server and what
 * the response reports when things go wrong. A test sets a server's answer first, then calls Post,
 * which starts the request, polls it to its end and hands back the response. LoopbackServer keeps
 * the requests it received, so the upload can be read back as the server saw it.
 */
#include <gtest/gtest.h>

#include "engine/HttpClient.h"
#include "support/LoopbackServer.h"

namespace vw {
namespace {

HttpResponse Post(HttpClient& client, const std::string& url, const HttpFormFile& file,
                  const HttpTimeouts& timeouts = {}) {
  auto request = client.PostForm(url, file, timeouts);
  // EXPECT is used because gtest's fatal ASSERT macros need a function that returns void. A
  // request that does not finish is therefore reported with its URL, and the response is still
  // read.
  EXPECT_TRUE(PollUntilDone([&] { return request->Poll(); })) << url;
  EXPECT_TRUE(request->done());
  return request->response();
}

TEST(HttpClient, PostsOneFilePart) {
  LoopbackServer server;
  ASSERT_TRUE(server.ok());
  server.SetAnswer({201, "made", "text/plain"});
  // The length 18 keeps the bytes after the embedded zero, where a plain C string would end. The
  // line break followed by two dashes resembles the start of a multipart boundary, so the content
  // has to pass through byte for byte.
  const std::string content("binary\0bytes\r\n--x\xff", 18);
  HttpClient client;
  HttpResponse r = Post(client, server.Endpoint() + "/up/load?k=v&w=%26",
                        {"field", "a.bin", "application/x-thing", content});
  EXPECT_FALSE(r.Failed()) << r.error;
  EXPECT_EQ(r.status, 201);
  EXPECT_EQ(r.body, "made");

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& got = requests[0];
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.path, "/up/load");
  EXPECT_EQ(got.target, "/up/load?k=v&w=%26");
  // rfind with position 0 can match only at the start, which makes this a prefix test; the
  // boundary itself may be anything.
  EXPECT_EQ(got.contentType.rfind("multipart/form-data; boundary=", 0), 0u) << got.contentType;
  ASSERT_EQ(got.files.size(), 1u);
  EXPECT_EQ(got.files[0].name, "field");
  EXPECT_EQ(got.files[0].filename, "a.bin");
  EXPECT_EQ(got.files[0].content_type, "application/x-thing");
  EXPECT_EQ(got.files[0].content, content);
}

TEST(HttpClient, ReportsFailures) {
  LoopbackServer server;
  ASSERT_TRUE(server.ok());
  RefusingPort refusing;
  HttpClient client;
  const HttpFormFile file{"f", "f.txt", "text/plain", "x"};

  server.SetAnswer({503, "busy", "text/plain"});
  HttpResponse status = Post(client, server.Endpoint() + "/", file);
  EXPECT_TRUE(status.Failed());
  // A complete answer with a failing status is no network error, so its status and body remain
  // readable.
  EXPECT_FALSE(status.networkError);
  EXPECT_EQ(status.status, 503);
  EXPECT_EQ(status.error, "HTTP status 503");
  EXPECT_EQ(status.body, "busy");

  HttpResponse refused = Post(client, refusing.Endpoint() + "/", file);
  EXPECT_TRUE(refused.networkError);
  EXPECT_EQ(refused.status, 0);
  EXPECT_FALSE(refused.error.empty());

  server.SetAnswer({200, std::string(5000, 'a'), "text/plain"});
  client.maxResponseBytes = 4096;
  HttpResponse large = Post(client, server.Endpoint() + "/", file);
  EXPECT_TRUE(large.networkError);
  EXPECT_NE(large.error.find("larger than 4096"), std::string::npos) << large.error;
  // The 5000 byte body exceeds the limit of 4096 and is dropped whole, not cut to the limit.
  EXPECT_TRUE(large.body.empty());

  for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/", "not a url"}) {
    HttpResponse other = Post(client, url, file);
    EXPECT_TRUE(other.networkError) << url;
    EXPECT_TRUE(other.body.empty()) << url;
  }
  // Only the 503 and the oversized answer came from this server; the refused port and the three
  // unusable URLs add no request.
  EXPECT_EQ(server.Requests().size(), 2u);
}

// Servers that never finish, or answer what is no success: each ends the request, at the
// latest when its time limit passes, and no body is taken for an answer.
TEST(HttpClient, TimeLimitsAndAnswersThatAreNoSuccess) {
  using std::chrono::milliseconds;
  // Headers and body are 79 bytes. Sent singly, 25 ms apart, they need about 2 s, so the 300 ms
  // limit must cover the whole answer and not just the gap between bytes.
  const std::string slowAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n" + std::string(40, 'a');
  RawServer silent(""), slow(slowAnswer, milliseconds(25)), garbage("garbage\r\n\r\n");
  FullPort full;
  LoopbackServer redirect;
  ASSERT_TRUE(silent.ok() && slow.ok() && garbage.ok() && redirect.ok());
  redirect.SetAnswer({302, R"({"redir": "https://print.example/"})"});
  struct Case {
    const char* name;
    std::string endpoint;
    // The first value limits connecting and the second limits the answer, as the 0.2 s and 0.3 s
    // in the expected errors show.
    HttpTimeouts timeouts;
    bool timedOut;
    const char* error;
  };
  const Case cases[] = {
      {"silent",
       silent.Endpoint(),
       {milliseconds(5000), milliseconds(300)},
       true,
       "no complete answer within 0.3 s"},
      {"a byte at a time",
       slow.Endpoint(),
       {milliseconds(5000), milliseconds(300)},
       true,
       "no complete answer within 0.3 s"},
      {"no connection",
       full.Endpoint(),
       {milliseconds(200), milliseconds(5000)},
       true,
       "no connection within 0.2 s"},
      {"not HTTP", garbage.Endpoint(), {}, false, ""},
      {"a redirect", redirect.Endpoint(), {}, false, "HTTP status 302"},
  };
  HttpClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpResponse r = Post(client, c.endpoint + "/", {"f", "f.txt", "text/plain", "x"}, c.timeouts);
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.timedOut, c.timedOut);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    EXPECT_FALSE(r.error.empty());
  }
}

}  // namespace
}  // namespace vw
