// What the platform offers the editor: the persistent data folder, display and quality
// settings, the screen, and opening an address in the browser.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Messages.h"

namespace vw {

class FilePicker;

class HttpClient;

struct Services {
  Services();

  // Where the editor keeps its own files. VOXELWRIGHT_DATA_DIR overrides the default, which
  // is $XDG_DATA_HOME/voxelwright (or ~/.local/share/voxelwright). Created on first use.
  std::string persistentDataPath;
  // Creates persistentDataPath if needed; false (and a logged error) when it cannot.
  bool EnsureDataFolder() const;

  // What the window's message strip shows (and the command line prints).
  Messages messages;

  // The file-picker dialog, installed by the front-end (and by tests); without one, file
  // requests are cancelled at once.
  std::shared_ptr<FilePicker> filePicker;

  // The window's title; the front-end shows it as it changes.
  std::string windowTitle = "Voxelwright";

  // Closing the window: the front-end sets closeRequested when the person closes it (or the
  // desktop quits). A scene with work to lose takes the request within that frame (clears it)
  // and sets quit once the person has agreed; a request left standing at the end of its
  // frame closes the window at once.
  bool closeRequested = false;
  bool quit = false;
  // Set by the front-end for one frame when the app goes to the background (the window loses
  // the focus): the moment to keep unsaved work safe.
  bool enteringBackground = false;

  int targetFrameRate = 60;
  int antiAliasing = 4;  // samples; the settings' default level
  float volume = 1;

  int screenWidth = 1280;
  int screenHeight = 720;
  float dpi = 96;

  // Installed by the front-end (and by tests); without one the address is only logged.
  std::function<void(const std::string&)> openUrl;
  void OpenURL(const std::string& address) const;

  // Installed by the front-end: writes the window's image to `path` as PNG, at once or once
  // the frame in progress has been drawn, and returns false when it cannot. The engine
  // itself cannot read pixels; without a hook nothing is written and an error is logged.
  std::function<bool(const std::string& path)> captureScreen;
  bool CaptureScreen(const std::string& path) const;

  // The HTTP client uploads go through; tests install a fake. The libcurl client is made on
  // first use when none is installed.
  std::shared_ptr<HttpClient> httpClient;
  HttpClient& Http();

  static std::string DefaultDataPath();
  // The visible folder for the user's own files, where the file picker starts:
  // VOXELWRIGHT_PROJECTS_DIR; else, beside a data folder moved by VOXELWRIGHT_DATA_DIR (a
  // portable or test install), its "projects"; else ~/Voxelwright. Made on first use by
  // whoever uses it.
  static std::string DefaultProjectsPath();
};

}  // namespace vw
