// The automation class of Textora as the server runs it: the 184 members of
// the slot table (TextoraSlots.h) by dispatch id, the G guard applied from
// the table, and the raisers of the 16 events. One object per process; its
// creation stores it as ServerObject and sets the start-up defaults.
//
// The members of serial letters and tables answer 438 until those parts
// are built; before the editor has loaded
// their G guard still gives the empty value.
#pragma once

#include "platform/com/Dispatch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace textserver {

struct SlotInfo;

class TextoraCls : public com::ConnectableObject {
public:
    // The creation routine: the object becomes ServerObject, the start-up
    // defaults are set.
    static std::shared_ptr<TextoraCls> create();

    com::Value invoke(std::int32_t dispid, com::InvokeKind kind, com::Args& args) override;
    // Dispatch id of a member name (the method or the property read).
    std::int32_t idOfName(const std::string& name) override;

    // Raisers, called on ServerObject from inside the server.
    void RaiseError(std::int32_t code, const std::string& source, const std::string& description);
    // Raises OnUpdateVarValue; the value as the client left it.
    void RaiseOnUpdateVarValue(std::int16_t varId, std::int16_t fieldId, std::string& value);
    void RaiseOnClosed();
    // Raises OnSaveDocument with a copy of the store name; the client's lReturn.
    std::int32_t RaiseOnSaveDocument(const std::string& curSaveName);
    std::int32_t RaiseOnSaveDocumentAs(const std::string& curSaveName);
    std::int32_t RaiseOnOpenDocument();
    void RaiseOnNewDocument(std::int16_t& nSender);
    void RaiseOnDocumentSaved(const std::string& filePath);
    void RaiseOnDocumentLoaded(const std::string& filePath);
    void RaiseBeforeLoadingText();
    void RaiseOnChangeAdrMatch(std::string& curMatch, std::string& newMatch, bool& valid);
    // Raises OnInsertTextModule; the client's RTF text.
    std::string RaiseOnInsertTextModule();

    // Runs when the editor has unloaded and let the object go.
    void editorUnloaded();
    // Told when the object's lifetime may have ended (editor unloaded).
    void setLifetimeListener(std::function<void()> l) { lifetime_ = std::move(l); }

private:
    TextoraCls() = default;
    com::Value dispatch(const SlotInfo& slot, com::Args& args);

    std::function<void()> lifetime_;
};

} // namespace textserver
