// A control that saves its content into a file and loads it back, in a
// format of its own numbering, as the word-processor control does (its RTF
// is format 5). The spell check of formatted text works through it.
#pragma once

#include <cstdint>
#include <string>

namespace forms {

class FileContentControl {
public:
    virtual ~FileContentControl() = default;
    // Writes the content into file (replacing it) in format. Failures raise
    // the runtime's error (base::RuntimeError).
    virtual void Save(const std::string& file, std::int16_t format) = 0;
    // Replaces the content with the file's, read in format.
    virtual void Load(const std::string& file, std::int16_t format) = 0;
    // What the last Load found wrong in a file it still read (a file cut
    // off before its end); empty when the file was whole.
    virtual std::string loadWarning() const { return {}; }
};

} // namespace forms
