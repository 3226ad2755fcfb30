// The print control in a running scene: the preview mesh goes out as text STL to a loopback
// print service, and the answered page is opened through the engine's opener, while frames
// go on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/Button.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "export/PrintAtTreatstock.h"
#include "export/PrintPreviewMesh.h"
#include "export/PrintServiceSettings.h"
#include "meshfiles/StlWriter.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"
#include "world/WorldFixture.h"

namespace vw {
namespace {

// Written to the settings file, expected in the request's query, and searched for in the log,
// where it must not appear.
const char kKey[] = "0123456789abcde";

// A scene with a preview mesh, the print control and its two buttons, and an opener that records
// addresses instead of opening them. The opener captures `this`, so a PrintScene must not be
// copied or moved.
struct PrintScene {
  test::World w;
  TempFolder data;
  std::vector<std::string> opened;
  MeshFilter* holder = nullptr;
  PrintPreviewMesh* preview = nullptr;
  PrintAtTreatstock* print = nullptr;

  // Both environment variables are removed for the whole process, so settings can come only from
  // the file written below. `moreSettings` is pasted in before the closing brace and must
  // therefore begin with a comma.
  explicit PrintScene(const std::string& endpoint, const std::string& moreSettings = "") {
    ::unsetenv("VOXELWRIGHT_PRINT_ENDPOINT");
    ::unsetenv("VOXELWRIGHT_PRINT_KEY");
    Services& s = w.engine.services();
    s.persistentDataPath = data.Dir();
    s.httpClient = std::make_shared<HttpClient>();
    s.openUrl = [this](const std::string& address) { opened.push_back(address); };
    // An empty endpoint writes no file at all, which is how a test gets a scene without print
    // settings.
    if (!endpoint.empty())
      FileSystem::WriteTextFileAtomic(
          data.Path(PrintServiceSettings::kFileName),
          R"({"endpoint": ")" + endpoint + R"(", "privateKey": ")" + kKey + "\"" + moreSettings + "}");
    GameObject& model = w.scene->CreateGameObject("Preview");
    holder = &model.AddComponent<MeshFilter>();
    preview = &model.AddComponent<PrintPreviewMesh>();
    preview->world = &w.b();
    preview->holder = holder;
    GameObject& window = w.scene->CreateGameObject("Print");
    print = &window.AddComponent<PrintAtTreatstock>();
    printButton = &w.scene->CreateGameObject("Order", &window.transform()).AddComponent<Button>();
    print->printControl = printButton;
    cancel = &w.scene->CreateGameObject("Cancel", &window.transform());
    // Cancel starts hidden; the tests expect it to be shown only while an upload is running.
    cancel->SetActive(false);
    print->cancelControl = cancel;
  }
  Button* printButton = nullptr;
  GameObject* cancel = nullptr;

  // Frames until `n` pages are opened or the routines have all ended; bounded.
  void RunUntilOpened(size_t n) {
    // `n` counts pages opened since the scene was made, not since this call, so a second upload
    // waits for 2. The pause gives the network real time, as the frame time is only simulated;
    // 2000 rounds last at least 4 seconds.
    for (int i = 0; i < 2000 && opened.size() < n; ++i) {
      w.engine.Frame(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
};

TEST(PrintAtTreatstock, UploadsThePreviewMeshAndOpensTheAnswer) {
  LoopbackServer server;
  ASSERT_TRUE(server.ok());
  server.SetAnswer({200, R"({"redir": "https://print.example/order/9"})"});
  PrintScene p(server.Endpoint());
  p.w.b().AddVoxel(Vector3(0, 0, 0), true);
  p.w.b().AddVoxel(Vector3(20, 0, 0), true);  // a second chunk
  // The request is answered during the next frame, so the mesh can be checked only after that
  // frame.
  p.preview->Request(nullptr);
  p.w.engine.Frame(1.0f / 60);
  ASSERT_TRUE(p.holder->mesh);
  // The two voxels do not touch, so each keeps 6 faces of 2 triangles, which is 36 indices.
  ASSERT_EQ(p.holder->mesh->TriangleIndexCount(), 2u * 36u);

  LogCapture log;
  p.print->Print();
  // Sending begins inside Print itself, before any frame, so the second press is already refused
  // and both buttons have changed.
  EXPECT_TRUE(p.print->sending());
  p.print->Print();  // one upload at a time: a press while sending does nothing
  EXPECT_FALSE(p.printButton->interactable);
  EXPECT_TRUE(p.cancel->activeSelf());
  p.RunUntilOpened(1);
  // The page may open before the routine has finished; one more frame lets it reset its state and
  // the buttons.
  p.w.engine.Frame(1.0f / 60);
  EXPECT_FALSE(p.print->sending());
  EXPECT_TRUE(p.printButton->interactable);
  EXPECT_FALSE(p.cancel->activeSelf());
  EXPECT_EQ(server.Requests().size(), 1u);
  p.print->Print();  // the next one, once the first is over
  p.RunUntilOpened(2);
  EXPECT_EQ(p.opened,
            (std::vector<std::string>{"https://print.example/order/9", "https://print.example/order/9"}));
  EXPECT_EQ(log.ErrorCount(), 0);
  EXPECT_EQ(p.w.engine.services().messages.LatestText(),
            "The print service's order page is open in the browser");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& r : requests) {
    EXPECT_EQ(r.target, std::string("/api/v2/printable-packs?private-key=") + kKey);
    ASSERT_EQ(r.files.size(), 1u);
    EXPECT_EQ(r.files[0].name, "files");
    EXPECT_EQ(r.files[0].filename, "mesh.stl");
    // The expected body is written from the holder's own mesh, so the upload must match it byte
    // for byte.
    EXPECT_EQ(r.files[0].content, StlWriter::MakeText(*p.holder->mesh));
  }
}

TEST(PrintAtTreatstock, WithoutPreviewSendsTheEmptyModel) {
  LoopbackServer server;
  ASSERT_TRUE(server.ok());
  server.SetAnswer({200, R"({"redir": "http://print.example/empty"})"});
  PrintScene p(server.Endpoint());
  // No voxel is added and the test requests no mesh. The upload still goes out, as a solid without
  // facets.
  p.print->Print();
  p.RunUntilOpened(1);
  EXPECT_EQ(p.opened, std::vector<std::string>{"http://print.example/empty"});
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  ASSERT_EQ(requests[0].files.size(), 1u);
  EXPECT_EQ(requests[0].files[0].content, "solid \nendsolid \n");
}

// A service that takes the upload and never answers: Cancel ends it at once, and the time
// limit of the settings ends it without one.
TEST(PrintAtTreatstock, ASilentServiceIsCancelledOrTimedOut) {
  RawServer silent("");
  ASSERT_TRUE(silent.ok());
  {
    PrintScene p(silent.Endpoint());
    p.print->Print();
    for (int i = 0; i < 5; ++i) p.w.engine.Frame(1.0f / 60);
    ASSERT_TRUE(p.print->sending());
    EXPECT_TRUE(p.cancel->activeSelf());
    // Cancel takes effect within the call, so the state is checked before another frame runs. The
    // frame after that shows that no page opens late.
    p.print->Cancel();
    EXPECT_FALSE(p.print->sending());
    EXPECT_FALSE(p.cancel->activeSelf());
    EXPECT_TRUE(p.printButton->interactable);
    EXPECT_EQ(p.w.engine.services().messages.LatestText(), "Print upload cancelled");
    p.w.engine.Frame(1.0f / 60);
    EXPECT_TRUE(p.opened.empty());
  }
  // The total limit is far below the connect limit, so it is the one that must end the upload,
  // well within the 4 seconds or more that the loop allows.
  PrintScene p(silent.Endpoint(), R"(, "connectTimeout": 5, "totalTimeout": 0.3)");
  LogCapture log;
  p.print->Print();
  for (int i = 0; i < 2000 && p.print->sending(); ++i) {
    p.w.engine.Frame(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(p.print->sending());
  EXPECT_TRUE(log.Contains("no complete answer within 0.3 s")) << p.w.engine.services().messages.LatestText();
  const Message& last = p.w.engine.services().messages.entries().back();
  EXPECT_EQ(last.kind, MessageKind::Failure);
  EXPECT_TRUE(p.opened.empty());
}

TEST(PrintAtTreatstock, FailuresOpenNothing) {
  // `settings` and `holder` say which precondition is met, `answer` is what the server would
  // reply, and `logged` is a text the log must contain.
  struct Case {
    const char* name;
    bool settings;
    bool holder;
    LoopbackServer::Answer answer;
    const char* logged;
  };
  const Case cases[] = {
      {"no settings", false, true, {}, "VOXELWRIGHT_PRINT_ENDPOINT"},
      {"no preview holder", true, false, {}, "no print preview"},
      {"error status", true, true, {503, "busy", "text/plain"}, "503"},
      {"not a web address", true, true, {200, R"({"redir": "file:///etc/passwd"})"}, "redir"},
  };
  for (const Case& c : cases) {
    LoopbackServer server;
    ASSERT_TRUE(server.ok());
    server.SetAnswer(c.answer);
    PrintScene p(c.settings ? server.Endpoint() : "");
    if (!c.holder) p.preview->holder = nullptr;
    // Capturing starts after the scene is built, so the loop below stops at the first error that
    // follows from Print.
    LogCapture log;
    p.print->Print();
    // Until the routine has ended (or a bounded number of frames).
    for (int i = 0; i < 2000 && log.ErrorCount() == 0; ++i) {
      p.w.engine.Frame(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(log.Contains(c.logged)) << c.name;
    EXPECT_TRUE(p.opened.empty()) << c.name;
    // A missing setting or holder must stop the print before anything is sent; the other two cases
    // fail on the answer, after one request.
    EXPECT_EQ(server.Requests().size(), c.settings && c.holder ? 1u : 0u) << c.name;
    for (const auto& e : log.Entries()) EXPECT_EQ(e.message.find(kKey), std::string::npos) << e.message;
  }
}

}  // namespace
}  // namespace vw
