#pragma once
// One web page of the browser engine as the HTML editor uses it: a page loaded with a base
// address, an editable flag and a generation; scripts run in the program's own world (the
// page's own scripts never run); the page script's pushes of the body, load completion, keys
// and mouse reported to a client. A factory makes the engine's pages; tests install a fake.
#include <functional>
#include <memory>
#include <string>

class QWidget;

class IWebPageClient {
public:
    virtual ~IWebPageClient() = default;
    // The page script's copy of the body's inner HTML (UTF-8), with the generation of the load
    // it belongs to and the number of key releases the page has seen; 'loaded' marks the first
    // push after a load.
    virtual void OnPagePush(int generation, const std::string& bodyHtml, int keys, bool loaded) = 0;
    // A navigation to an "app:" address (any case): the rest after the colon.
    virtual void OnAppAddress(const std::string& rest) = 0;
    // A key released in the page, before the page sees it.
    virtual void OnPageKeyReleased() = 0;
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
