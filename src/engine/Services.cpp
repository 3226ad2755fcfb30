/*
 * Chooses default folders from the environment and passes requests on to the installed hooks.
 * Without a hook, an address is logged, a capture fails with an error, and HTTP gets a client of
 * its own that is kept for later calls.
 */
#include "engine/Services.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/HttpClient.h"
#include "engine/Log.h"

namespace vw {

Services::Services() : persistentDataPath(DefaultDataPath()) {}

std::string Services::DefaultDataPath() {
  // A variable that is set but empty counts as unset, here and below. With none usable, the folder
  // is relative to the working directory.
  if (const char* d = std::getenv("VOXELWRIGHT_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/voxelwright";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/voxelwright";
  return "voxelwright-data";
}

std::string Services::DefaultProjectsPath() {
  if (const char* d = std::getenv("VOXELWRIGHT_PROJECTS_DIR"); d && *d) return d;
  if (const char* d = std::getenv("VOXELWRIGHT_DATA_DIR"); d && *d) return std::string(d) + "/projects";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/Voxelwright";
  return "Voxelwright";
}

bool Services::EnsureDataFolder() const {
  std::error_code ec;
  // Makes missing parents too, and an existing folder is no error. Passing ec reports failures
  // there instead of throwing.
  std::filesystem::create_directories(persistentDataPath, ec);
  if (ec) {
    Log::Error("Cannot create the data folder " + persistentDataPath + ": " + ec.message());
    return false;
  }
  return true;
}

void Services::OpenURL(const std::string& address) const {
  if (openUrl) {
    openUrl(address);
    return;
  }
  Log::Info("Open address: " + address);
}

bool Services::CaptureScreen(const std::string& path) const {
  if (!captureScreen) {
    Log::Error("No screen capture available for " + path);
    return false;
  }
  return captureScreen(path);
}

HttpClient& Services::Http() {
  if (!httpClient) httpClient = std::make_shared<HttpClient>();
  return *httpClient;
}

}  // namespace vw
