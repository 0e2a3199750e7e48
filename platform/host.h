// The only way out of the core: the message log, message boxes, and showing the assembly text.
// The window and the command line each implement it; a run never knows which one it talks to.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

class Host {
  public:
    virtual ~Host() = default;
    // Log line `line` (from 0) gets `text` (Windows-1251 bytes): it replaces that line when the
    // log has it, and is added as the new last line when it does not.
    virtual void logline(int line, const std::string& text) = 0;
    // A modal message box with the run's own notice (ASCII).
    virtual void messagebox(const std::string& text) = 0;
    // The box that ends every completed run ("Finich!"); by default a message box like the others.
    virtual void finishbox(const std::string& text) { messagebox(text); }
    // After an error-free run: the log is replaced by the text of this file (asm.asm).
    virtual void showfile(const std::filesystem::path& file) = 0;
};

// A host that keeps everything it is told, for tests and for runs without a user.
class RecordingHost : public Host {
  public:
    void logline(int line, const std::string& text) override;
    void messagebox(const std::string& text) override {
        boxes.push_back(text);
        events.push_back("box:" + text);
    }
    void showfile(const std::filesystem::path& file) override { shown = file; }

    std::vector<std::string> log;     // the log as a memo would hold it
    std::vector<std::string> boxes;   // every box, in order
    std::vector<std::string> events;  // boxes and log lines in the order they came
    std::filesystem::path shown;
};

}  // namespace platform
