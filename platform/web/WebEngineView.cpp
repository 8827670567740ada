#include "WebEngineView.h"

#include <QApplication>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "WebContentPage.h"
#include "WebLargePages.h"
#include "WebPageBridge.h"

namespace {

// The page script, in the program's own world (card content's own scripts never run). It reads
// the load's generation and editable flag from the page address, switches design mode on, keeps
// Enter in a normal block a line break, and pushes the body to the program after the load, at
// each input and key release and after each command.
const char kPageScript[] = R"JS(
(function () {
  'use strict';
  var m = /#quelt-generation=(\d+)(&edit=1)?$/.exec(location.href);
  var gen = m ? parseInt(m[1], 10) : -1;
  var editable = !!(m && m[2]);
  var host = null, keys = 0;
  function bodyHtml() { return document.body ? document.body.innerHTML : ''; }
  function push(loaded) { if (host) host.push(gen, bodyHtml(), keys, !!loaded); }
  var blockTags = /^(P|DIV|H[1-6]|PRE|ADDRESS|LI)$/;
  function blockOf(node) {
    for (var n = node; n && n !== document.body; n = n.parentNode)
      if (n.nodeType === 1 && blockTags.test(n.tagName)) return n;
    return null;
  }
  function blockTag() {
    var s = getSelection();
    var b = s.rangeCount ? blockOf(s.getRangeAt(0).startContainer) : null;
    if (!b) return '';
    if (b.tagName === 'LI') return b.parentNode && b.parentNode.tagName === 'OL' ? 'OL' : 'UL';
    return b.tagName;
  }
  function exec(name, value) {
    if (!document.execCommand(name, false, value === undefined ? null : value)) return false;
    push(false);
    return true;
  }
  // Tables: the one at the selection as rows of [column span, row span], with the row and
  // cell of the selection; the program decides and sends the changes back in order.
  function nearest(tag) {
    var s = getSelection();
    if (!s.rangeCount) return null;
    for (var n = s.getRangeAt(0).startContainer; n; n = n.parentNode)
      if (n.nodeType === 1 && n.tagName === tag) return n;
    return null;
  }
  function tableState() {
    var td = nearest('TD'), tr = nearest('TR'), table = nearest('TABLE'), rows = [];
    if (table) {
      for (var i = 0; i < table.rows.length; ++i) {
        var r = table.rows[i], cells = [];
        for (var j = 0; j < r.cells.length; ++j) cells.push([r.cells[j].colSpan, r.cells[j].rowSpan]);
        rows.push(cells);
      }
    }
    return JSON.stringify({ table: !!table, row: tr ? tr.rowIndex : -1,
                            cell: td ? td.cellIndex : -1, rows: rows });
  }
  function copyAttributes(from, to) {
    for (var i = 0; i < from.attributes.length; ++i)
      to.setAttribute(from.attributes[i].name, from.attributes[i].value);
  }
  function tableChange(changes) {
    var table = nearest('TABLE');
    if (!table) return false;
    changes.forEach(function (c) {
      if (c.op === 'insertRow') {
        var added = table.insertRow(c.row), model = c.value >= 0 ? table.rows[c.value] : null;
        if (model) {
          copyAttributes(model, added);
          for (var i = 0; i < model.cells.length; ++i) copyAttributes(model.cells[i], added.insertCell(i));
        }
        return;
      }
      if (c.op === 'deleteRow') { table.deleteRow(c.row); return; }
      var row = table.rows[c.row];
      if (!row) return;
      if (c.op === 'insertCell') row.insertCell(c.cell);
      else if (c.op === 'deleteCell') row.deleteCell(c.cell);
      else if (c.op === 'colSpan') row.cells[c.cell].colSpan = c.value;
      else if (c.op === 'mergeNext') {
        var a = row.cells[c.cell], b = row.cells[c.cell + 1];
        a.colSpan = a.colSpan + b.colSpan;
        while (b.firstChild) a.appendChild(b.firstChild);
        b.remove();
      }
    });
    push(false);
    return true;
  }
  function setCaption(html) {
    var table = nearest('TABLE');
    if (!table) return false;
    (table.caption || table.createCaption()).innerHTML = html;
    push(false);
    return true;
  }
  // The selection: a range of just one image, rule, table or input is a control; anything
  // else is text. Elements cross to the program as handles into this page's list.
  var controlTags = /^(IMG|HR|TABLE|INPUT)$/, handles = [];
  function handleOf(el) {
    var i = handles.indexOf(el);
    if (i < 0) { handles.push(el); i = handles.length - 1; }
    return i;
  }
  function describe(el) {
    var attrs = [];
    for (var i = 0; i < el.attributes.length; ++i) attrs.push([el.attributes[i].name, el.attributes[i].value]);
    return { h: handleOf(el), tag: el.tagName.toLowerCase(), attrs: attrs };
  }
  function controlOf(r) {
    if (r.startContainer !== r.endContainer || r.endOffset - r.startOffset !== 1) return null;
    var n = r.startContainer.childNodes ? r.startContainer.childNodes[r.startOffset] : null;
    return n && n.nodeType === 1 && controlTags.test(n.tagName) ? n : null;
  }
  function selection() {
    var s = getSelection();
    if (!s.rangeCount) return JSON.stringify({ kind: '' });
    var r = s.getRangeAt(0), c = controlOf(r);
    if (c) return JSON.stringify({ kind: 'control', html: c.outerHTML, text: '' });
    var box = document.createElement('div');
    box.appendChild(r.cloneContents());
    return JSON.stringify({ kind: 'text', html: box.innerHTML, text: s.toString() });
  }
  // From the innermost element of the selection up to the document's root element.
  function chain() {
    var s = getSelection(), list = [];
    if (!s.rangeCount) return JSON.stringify(list);
    var r = s.getRangeAt(0), n = controlOf(r) || r.commonAncestorContainer;
    if (n.nodeType !== 1) n = n.parentNode;
    for (; n && n.nodeType === 1; n = n.parentNode) list.push(describe(n));
    return JSON.stringify(list);
  }
  function element(h, op, a, b) {
    var el = handles[h];
    if (!el) return JSON.stringify([null]);
    var result = true;
    if (op === 'setAttribute') el.setAttribute(a, b);
    else if (op === 'removeAttribute') el.removeAttribute(a);
    else if (op === 'innerHTML') result = el.innerHTML;
    else if (op === 'outerHTML') result = el.outerHTML;
    else if (op === 'setInnerHTML') el.innerHTML = a;
    else if (op === 'setOuterHTML') el.outerHTML = a;
    else if (op === 'children') {
      result = [];
      for (var i = 0; i < el.children.length; ++i) result.push(describe(el.children[i]));
    }
    if (op.indexOf('set') === 0 || op === 'removeAttribute') push(false);
    return JSON.stringify([result]);
  }
  function replaceControl(html) {
    var s = getSelection();
    if (!s.rangeCount) return false;
    var c = controlOf(s.getRangeAt(0));
    if (!c) return false;
    c.outerHTML = html;
    push(false);
    return true;
  }
  // The elements from the one before the caret up to the named one, and that one's children,
  // with their link or image attribute, for turning local file links into relative ones.
  function linksAround(name) {
    var s = getSelection(), list = [];
    if (!s.rangeCount || controlOf(s.getRangeAt(0))) return JSON.stringify(list);
    s.modify('move', 'backward', 'character');
    var n = s.rangeCount ? s.getRangeAt(0).startContainer : null, found = null;
    if (n && n.nodeType !== 1) n = n.parentNode;
    for (; n && n.nodeType === 1; n = n.parentNode) {
      list.push(describe(n));
      if (n.tagName.toLowerCase() === name) { found = n; break; }
    }
    if (found) for (var i = 0; i < found.children.length; ++i) list.push(describe(found.children[i]));
    s.modify('move', 'forward', 'character');
    return JSON.stringify(list);
  }
  function images() {
    var list = [];
    for (var i = 0; i < document.images.length; ++i) list.push(describe(document.images[i]));
    return JSON.stringify(list);
  }
  if (editable) {
    // A click on an image, a rule or an input selects it.
    document.addEventListener('mousedown', function (e) {
      var t = e.target;
      if (e.button !== 0 || !t || t.nodeType !== 1 || !/^(IMG|HR|INPUT)$/.test(t.tagName)) return;
      e.preventDefault();
      var r = document.createRange();
      r.selectNode(t);
      var s = getSelection();
      s.removeAllRanges();
      s.addRange(r);
    }, true);
  }
  // The Windows face names of card content render in their IPA fonts.
  var faces = document.createElement('style');
  faces.textContent = [['ＭＳ ゴシック', 'IPAGothic'], ['ＭＳ Ｐゴシック', 'IPAPGothic'],
                       ['ＭＳ 明朝', 'IPAMincho'], ['ＭＳ Ｐ明朝', 'IPAPMincho']]
    .map(function (f) { return '@font-face{font-family:"' + f[0] + '";src:local("' + f[1] + '");}'; })
    .join('');
  (document.head || document.documentElement).appendChild(faces);
  window.__quelt = { push: push, exec: exec, blockTag: blockTag, generation: gen,
                     tableState: tableState, tableChange: tableChange, setCaption: setCaption,
                     selection: selection, chain: chain, element: element,
                     replaceControl: replaceControl, linksAround: linksAround, images: images };
  // Typing goes only to a focused editable element: the body takes the focus with the page.
  function focusBody() {
    var a = document.activeElement;
    if (document.body && (!a || a === document.documentElement || a === document.body))
      document.body.focus();
  }
  if (editable) {
    document.designMode = 'on';
    document.execCommand('styleWithCSS', false, false);
    window.addEventListener('focus', focusBody, true);
    if (document.hasFocus()) focusBody();
    document.addEventListener('keydown', function (e) {
      if (e.key !== 'Enter' || e.isComposing) return;
      var t = blockTag();
      if (t === '' || t === 'P' || t === 'DIV') {
        e.preventDefault();
        document.execCommand('insertLineBreak');
      }
    }, true);
  }
  document.addEventListener('input', function () { push(false); }, true);
  document.addEventListener('keyup', function () { ++keys; push(false); }, true);
  document.addEventListener('submit', function (e) { e.preventDefault(); }, true);
  new QWebChannel(qt.webChannelTransport, function (channel) {
    host = channel.objects.host;
    push(true);
  });
})();
)JS";

// Pages larger than this go through the large-page scheme (the direct load takes 2 MB encoded).
constexpr qsizetype kDirectLoadLimit = 1024 * 1024;

unsigned KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    unsigned flags = 0;
    if (buttons & Qt::LeftButton) flags |= 0x0001;
    if (buttons & Qt::RightButton) flags |= 0x0002;
    if (modifiers & Qt::ShiftModifier) flags |= 0x0004;
    if (modifiers & Qt::ControlModifier) flags |= 0x0008;
    if (buttons & Qt::MiddleButton) flags |= 0x0010;
    return flags;
}

QWebEngineScript ScriptInProgramWorld(const char* name, const QString& source,
                                      QWebEngineScript::InjectionPoint point) {
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(point);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

}  // namespace

CWebEngineView::CWebEngineView(IWebPageClient& client) : m_client(client) {
    m_view = new QWebEngineView;
    m_viewObject = m_view;
    m_page = new CWebContentPage(CWebContentPage::ContentProfile(), m_view);
    m_page->onAppAddress = [this](const QString& rest) {
        m_client.OnAppAddress(rest.toStdString());
    };
    m_bridge = new CWebPageBridge(m_page);
    m_bridge->onPush = [this](int generation, const QString& html, int keys, bool loaded) {
        m_client.OnPagePush(generation, html.toStdString(), keys, loaded);
    };
    auto* channel = new QWebChannel(m_page);
    channel->registerObject("host", m_bridge);
    m_page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    QFile channelJs(":/qtwebchannel/qwebchannel.js");
    channelJs.open(QIODevice::ReadOnly);
    m_page->scripts().insert(ScriptInProgramWorld(
        "quelt-channel", QString::fromUtf8(channelJs.readAll()),
        QWebEngineScript::DocumentCreation));
    m_page->scripts().insert(ScriptInProgramWorld("quelt-page", QString::fromUtf8(kPageScript),
                                                  QWebEngineScript::DocumentReady));
    m_view->setPage(m_page);
    // The engine's own menu never shows; a request of the menu key goes to the client (a right
    // click reaches it as the release).
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(m_view, &QWidget::customContextMenuRequested, m_view,
                     [this](const QPoint& pos) {
                         if (m_rightPressed) {
                             m_rightPressed = false;
                             return;
                         }
                         m_client.OnPageMouse(IWebPageClient::kContextMenu, pos.x(), pos.y(),
                                              KeyFlags(QApplication::mouseButtons(),
                                                       QApplication::keyboardModifiers()));
                     });
    m_view->installEventFilter(this);
    WatchInputWidget();
}

CWebEngineView::~CWebEngineView() {
    if (m_input) m_input->removeEventFilter(this);
    if (m_view) {
        m_view->removeEventFilter(this);
        delete m_view;
    }
}

QWidget* CWebEngineView::Widget() { return m_view; }

void CWebEngineView::Load(const std::string& html, const std::string& baseUrl, bool editable,
                          int generation) {
    const QString mark = QString("#quelt-generation=%1%2").arg(generation).arg(editable ? "&edit=1" : "");
    if (!m_page) return;
    const QByteArray bytes = QByteArray::fromStdString(html);
    m_page->ExpectOwnLoad();
    if (bytes.size() <= kDirectLoadLimit) {
        m_page->setHtml(QString::fromUtf8(bytes), QUrl(QString::fromStdString(baseUrl) + mark));
    } else {
        QUrl url = CWebLargePages::Instance().Add(bytes);
        url.setFragment(mark.mid(1));
        m_page->load(url);
    }
}

void CWebEngineView::RunScript(const std::string& script,
                               std::function<void(const std::string&)> done) {
    const QString source = QString::fromStdString(script);
    if (!m_page) return;
    if (!done) {
        m_page->runJavaScript(source, QWebEngineScript::ApplicationWorld);
        return;
    }
    m_page->runJavaScript(source, QWebEngineScript::ApplicationWorld,
                          [done](const QVariant& result) {
                              done(result.isValid() ? result.toString().toStdString()
                                                    : std::string());
                          });
}

void CWebEngineView::TriggerEdit(EditAction action) {
    if (!m_page) return;
    static const QWebEnginePage::WebAction kActions[] = {
        QWebEnginePage::Cut, QWebEnginePage::Copy, QWebEnginePage::Paste,
        QWebEnginePage::SelectAll, QWebEnginePage::Undo, QWebEnginePage::Redo};
    m_page->triggerAction(kActions[action]);
}

void CWebEngineView::FindText(const std::string& text, bool backward) {
    if (!m_page) return;
    m_page->findText(QString::fromStdString(text),
                     backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

void CWebEngineView::Focus() {
    if (!m_view) return;
    if (m_input) m_input->setFocus(Qt::OtherFocusReason);
    else m_view->setFocus(Qt::OtherFocusReason);
}

bool CWebEngineView::HasFocus() const {
    if (!m_view) return false;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w == m_view) return true;
    return false;
}

void CWebEngineView::WatchInputWidget() {
    if (!m_view) return;
    QWidget* input = m_view->focusProxy();
    if (!input || input == m_input) return;
    if (m_input) m_input->removeEventFilter(this);
    m_input = input;
    m_input->installEventFilter(this);
}

bool CWebEngineView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_viewObject) {
        // The engine makes the widget that takes input when its first page is shown.
        if ((event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished) && m_view)
            WatchInputWidget();
        return false;
    }
    if (watched != m_input) return false;
    switch (event->type()) {
        case QEvent::KeyRelease:
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) m_client.OnPageKeyReleased();
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(event);
            const QPoint p = m_input->mapTo(m_view, me->position().toPoint());
            const unsigned flags = KeyFlags(me->buttons(), me->modifiers());
            if (me->button() == Qt::LeftButton) {
                const auto kind = event->type() == QEvent::MouseButtonPress     ? IWebPageClient::kLeftDown
                                  : event->type() == QEvent::MouseButtonRelease ? IWebPageClient::kLeftUp
                                                                                : IWebPageClient::kLeftDouble;
                m_client.OnPageMouse(kind, p.x(), p.y(), flags);
                return false;
            }
            if (me->button() == Qt::RightButton && event->type() == QEvent::MouseButtonPress)
                m_rightPressed = true;
            if (me->button() == Qt::RightButton && event->type() == QEvent::MouseButtonRelease) {
                m_client.OnPageMouse(IWebPageClient::kRightUp, p.x(), p.y(), flags);
                return false;
            }
            return false;
        }
        default:
            return false;
    }
}
