// Read sessions: a channel's file bytes in memory for its reads.
#include "core/DB_Lesesitzung.h"

#include "core/DBEngine_p.h"
#include "core/DBKanal.h"
#include "platform/base/Error.h"
#include "platform/files/FileNumbers.h"

#include <algorithm>
#include <string>

namespace core {

namespace {

class Abbild final : public dbengine::Schreibpuffer {
public:
    explicit Abbild(std::string bytes) : bytes_(std::move(bytes)) {}

    // Bytes past the end read as NUL, as they do from the file.
    void lesen(uint64_t offset, char* buffer, std::size_t size) override
    {
        std::size_t n = 0;
        if (offset < bytes_.size()) {
            n = std::size_t(std::min<uint64_t>(size, bytes_.size() - offset));
            std::memcpy(buffer, bytes_.data() + offset, n);
        }
        std::memset(buffer + n, 0, size - n);
    }

    void schreiben(uint64_t, const char*, std::size_t) override
    {
        base::raiseError(75, "write to a channel in a read session");
    }

    uint64_t laenge() const override { return bytes_.size(); }

private:
    std::string bytes_;
};

} // namespace

struct DB_Lesesitzung::Impl {
    int16_t kanal;
    Abbild abbild;
};

DB_Lesesitzung::DB_Lesesitzung(int16_t channel)
{
    int16_t mode = 0;
    DB_KanalInfo(channel, nullptr, nullptr, &mode);
    if (mode == 0 || !files::isOpen(channel))
        base::raiseError(52, "channel " + std::to_string(channel));
    if (dbengine::schreibpuffer(channel))
        base::raiseError(55, "channel " + std::to_string(channel));
    // Through the channel's search reader: a byte view of the same file
    // whatever the channel's record length.
    const files::FileHandle& h = dbengine::suchLeser(channel);
    dbengine::warteAufFreigabe(h);
    std::string bytes(std::size_t(h.length()), '\0');
    bytes.resize(h.readAt(0, bytes.data(), bytes.size()));
    impl_ = std::make_unique<Impl>(Impl{channel, Abbild(std::move(bytes))});
    dbengine::setzeSchreibpuffer(channel, &impl_->abbild);
}

DB_Lesesitzung::~DB_Lesesitzung() { Beenden(); }

bool DB_Lesesitzung::offen() const { return impl_ != nullptr; }

void DB_Lesesitzung::Beenden() noexcept
{
    if (!impl_)
        return;
    // A channel closed meanwhile has dropped the session already.
    if (dbengine::schreibpuffer(impl_->kanal) == &impl_->abbild)
        dbengine::setzeSchreibpuffer(impl_->kanal, nullptr);
    impl_.reset();
}

} // namespace core
