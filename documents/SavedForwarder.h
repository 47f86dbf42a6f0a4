// Hands a client's saved callback to the window that opened the editor
// while that window lives; the window clears the pointer when it goes, so a
// client that outlives it reaches nothing.
#pragma once

#include "documents/TXAllgCls.h"

#include <cstdint>
#include <string>

namespace comctl {
class ListView;
}

namespace documents {

template <class Window>
class SavedForwarder : public TextoraSavedTarget {
public:
    explicit SavedForwarder(Window* w) : window(w) {}
    void OnTextoraDocumentSaved(std::int32_t& index, std::string& filePath) override
    {
        if (window)
            window->OnTextoraDocumentSaved(index, filePath);
    }
    Window* window;
};

// A header click of the manager lists: the first switches sorting on
// (ascending), every later one flips the order, whichever column.
void ToggleListSort(comctl::ListView& list);

} // namespace documents
