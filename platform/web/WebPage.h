#pragma once
// One web page of the browser engine as the HTML editor uses it: a page loaded with a base
// address, an editable flag and a generation; scripts run in the program's own world (the
// page's own scripts never run); the page script's pushes of the body, load completion, input
// and mouse reported to a client; markers that tell when the page has taken all the input it
// was given. A factory makes the engine's pages; tests install a fake.
#include <functional>
#include <memory>
#include <string>

class QWidget;

class IWebPageClient {
public:
    virtual ~IWebPageClient() = default;
    // The page script's copy of the body's inner HTML (UTF-8), with the generation of the load
    // it belongs to and the number of the last marker the page has taken (see SendMarker);
    // 'loaded' marks the first push after a load.
    virtual void OnPagePush(int generation, const std::string& bodyHtml, int marker, bool loaded) = 0;
    // A navigation to an "app:" address (any case): the rest after the colon.
    virtual void OnAppAddress(const std::string& rest) = 0;
    // Input of the user (a key, an input method's text, a mouse button, a drop) handed to the
    // page, before the page has taken it.
    virtual void OnPageInput() = 0;
    enum MouseEvent { kLeftDown, kLeftUp, kLeftDouble, kRightUp, kContextMenu };
    // Mouse in the page widget's coordinates, with Windows key flags.
    virtual void OnPageMouse(MouseEvent event, int x, int y, unsigned flags) = 0;
    // An undo key (Ctrl+Z) or redo key (Ctrl+Y, Ctrl+Shift+Z) pressed in the page; the page
    // never sees it.
    virtual void OnPageUndoKey(bool redo) {}
};

class IWebPage {
public:
    virtual ~IWebPage() = default;
    virtual QWidget* Widget() = 0;
    // Loads a whole page (UTF-8); the document's base address is 'baseUrl'.
    virtual void Load(const std::string& html, const std::string& baseUrl, bool editable,
                      int generation) = 0;
    // Runs a script in the program's world of the current document; 'done' (may be empty)
    // receives its result as JSON text, or "" when it gave none.
    virtual void RunScript(const std::string& script,
                           std::function<void(const std::string&)> done) = 0;
    // The engine's find in the page; an empty text clears the highlight.
    virtual void FindText(const std::string& text, bool backward) = 0;
    // The engine's own editing actions (the clipboard ones need no page script).
    enum EditAction { kCut, kCopy, kPaste, kSelectAll, kUndo, kRedo };
    virtual void TriggerEdit(EditAction action) = 0;
    virtual void Focus() = 0;
    virtual bool HasFocus() const = 0;
    // Sends the page a marker behind every input and edit action given to it so far, on the
    // road they take, and returns its number (counting up; 0 when no page can take one). The
    // page pushes its body when it takes the marker: the push that reports this number or a
    // later one holds the body after all of them.
    virtual int SendMarker() = 0;
};

class IWebPageFactory {
public:
    virtual ~IWebPageFactory() = default;
    virtual std::unique_ptr<IWebPage> NewPage(IWebPageClient& client) = 0;
};

// A new page of the installed factory (the engine's by default).
std::unique_ptr<IWebPage> NewWebPage(IWebPageClient& client);
// Installs a factory (null: the engine); returns the one before.
IWebPageFactory* SetWebPageFactory(IWebPageFactory* factory);
