#include "WebEngineView.h"

#include <algorithm>

#include <QApplication>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "PageWait.h"
#include "WebContentPage.h"
#include "WebLargePages.h"
#include "WebPageBridge.h"

namespace {

// The page script, in the program's own world (card content's own scripts never run). It reads
// the load's generation and editable flag from the page address, switches design mode on, keeps
// Enter in a normal block a line break, and pushes the body to the program after the load, at
// each input, after each command and at each of the program's markers.
const char kPageScript[] = R"JS(
(function () {
  'use strict';
  var m = /#quelt-generation=(\d+)(&edit=1)?$/.exec(location.href);
  var gen = m ? parseInt(m[1], 10) : -1;
  var editable = !!(m && m[2]);
  var host = null, marker = 0;
  function bodyHtml() { return document.body ? document.body.innerHTML : ''; }
  function push(loaded) { if (host) host.push(gen, bodyHtml(), marker, !!loaded); }
  // The program's marker: the release of a key no keyboard has (no key, no code, on the keypad,
  // with every modifier), sent behind the input it gave the page. Everything before it has been
  // taken when it comes; no one else sees it.
  window.addEventListener('keyup', function (e) {
    if (e.key !== '' || e.code !== '' || e.keyCode !== 0 || e.location !== 3 ||
        !(e.ctrlKey && e.altKey && e.shiftKey && e.metaKey)) return;
    e.stopImmediatePropagation();
    e.preventDefault();
    ++marker;
    push(false);
  }, true);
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
  // The editor's own history: a body snapshot with the selection before each step. A step is
  // a command (every change the program makes between two inputs of the user) or a run of
  // typing; the engine's history would miss the changes made outside its editing commands.
  var undoList = [], redoList = [], typing = false, serial = -1, stepSerial = null, execDepth = 0;
  function units(parent) {
    // The children as markup parsed again gives them back: a run of text one, empty text none.
    var list = [], prevText = false;
    for (var n = parent.firstChild; n; n = n.nextSibling) {
      var text = n.nodeType === 3;
      if (text && !n.data.length) continue;
      if (text && prevText) list[list.length - 1].push(n); else list.push([n]);
      prevText = text;
    }
    return list;
  }
  function unitIndex(parent, node) {
    var u = units(parent);
    for (var i = 0; i < u.length; ++i) if (u[i].indexOf(node) >= 0) return i;
    return -1;
  }
  function pathOf(el) {
    var p = [];
    for (var n = el; n !== document.body; n = n.parentNode) {
      if (!n || !n.parentNode) return null;
      p.unshift(unitIndex(n.parentNode, n));
    }
    return p;
  }
  function where(node, offset) {
    if (!node) return null;
    if (node.nodeType === 3) {
      var parent = node.parentNode, i = unitIndex(parent, node);
      if (i < 0) return where(parent, Array.prototype.indexOf.call(parent.childNodes, node));
      var u = units(parent)[i], o = offset;
      for (var j = 0; u[j] !== node; ++j) o += u[j].data.length;
      var p = pathOf(parent);
      if (!p) return null;
      p.push(i);
      return { p: p, o: o };
    }
    var kids = node.childNodes, at = kids[offset];
    if (at && at.nodeType === 3 && at.data.length) return where(at, 0);
    var count = 0, prevText = false;
    for (var c = 0; c < offset && c < kids.length; ++c) {
      var text = kids[c].nodeType === 3;
      if (text && !kids[c].data.length) continue;
      if (!(text && prevText)) ++count;
      prevText = text;
    }
    var path = pathOf(node);
    return path ? { p: path, o: count, e: 1 } : null;
  }
  function place(pos) {
    if (!pos) return null;
    var n = document.body;
    for (var i = 0; i < pos.p.length; ++i) {
      var u = units(n)[pos.p[i]];
      if (!u) return null;
      if (i === pos.p.length - 1 && !pos.e) {
        if (u[0].nodeType !== 3) return null;
        var o = pos.o;
        for (var k = 0; k < u.length; ++k) {
          if (o <= u[k].data.length || k === u.length - 1) return [u[k], Math.min(o, u[k].data.length)];
          o -= u[k].data.length;
        }
      }
      n = u[0];
    }
    if (!pos.e) return null;
    var list = units(n);
    if (pos.o >= list.length) return [n, n.childNodes.length];
    return [n, Array.prototype.indexOf.call(n.childNodes, list[pos.o][0])];
  }
  function snapshot() {
    var s = getSelection();
    return { html: bodyHtml(), a: s.rangeCount ? where(s.anchorNode, s.anchorOffset) : null,
             f: s.rangeCount ? where(s.focusNode, s.focusOffset) : null };
  }
  function restore(state) {
    document.body.innerHTML = state.html;
    var a = place(state.a), f = place(state.f), s = getSelection();
    s.removeAllRanges();
    if (a && f) {
      s.setBaseAndExtent(a[0], a[1], f[0], f[1]);
    } else {
      var r = document.createRange();
      r.selectNodeContents(document.body);
      r.collapse(false);
      s.addRange(r);
    }
  }
  var kHistoryChars = 64 * 1024 * 1024;
  function record() {
    undoList.push(snapshot());
    redoList = [];
    var total = 0;
    for (var i = undoList.length - 1; i >= 0; --i) {
      total += undoList[i].html.length;
      if (total > kHistoryChars && i < undoList.length - 1) { undoList.splice(0, i + 1); break; }
    }
  }
  // A change the program makes: the first of a command opens a step.
  function mark() {
    if (typing || stepSerial === null || serial !== stepSerial) {
      record();
      stepSerial = serial;
    }
    typing = false;
  }
  function typed() {
    if (!typing) record();
    typing = true;
    stepSerial = null;
  }
  // One step back or forward; a step that changed nothing is passed over.
  function travel(from, to) {
    var now = snapshot();
    while (from.length && from[from.length - 1].html === now.html) from.pop();
    typing = false;
    stepSerial = null;
    if (!from.length) return false;
    to.push(now);
    restore(from.pop());
    push(false);
    return true;
  }
  function undo() { return travel(undoList, redoList); }
  function redo() { return travel(redoList, undoList); }
  function step(n) { serial = n; return true; }
  function run(name, value) {
    ++execDepth;
    try { return document.execCommand(name, false, value === undefined ? null : value); }
    finally { --execDepth; }
  }
  function exec(name, value) {
    if (name === 'undo') return undo();
    if (name === 'redo') return redo();
    if (name !== 'selectAll' && name !== 'copy') mark();
    if (!run(name, value)) return false;
    push(false);
    return true;
  }
  // The font at the selection for the font chooser, and the chooser's answer applied (each of
  // face, size and colour only when given).
  function fontState() {
    var face = String(document.queryCommandValue('fontName') || '').split(',')[0].trim()
                 .replace(/^["']|["']$/g, '');
    var size = parseInt(document.queryCommandValue('fontSize'), 10) || 3;
    var c = /(\d+)\D+(\d+)\D+(\d+)/.exec(String(document.queryCommandValue('foreColor'))) || [0, 0, 0, 0];
    return JSON.stringify({ face: face, size: size, color: [+c[1], +c[2], +c[3]] });
  }
  function font(face, size, color) {
    mark();
    if (face !== null) run('fontName', face);
    if (size !== null) run('fontSize', String(size));
    if (color !== null) run('foreColor', color);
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
    mark();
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
    mark();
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
    if (op.indexOf('set') === 0 || op === 'removeAttribute') mark();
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
    mark();
    c.outerHTML = html;
    push(false);
    return true;
  }
  // The selection replaced by markup in its place, inside the elements it stands in, with the
  // caret after it. (The engine's own paste would move an inline element out of a formatted
  // run it starts or ends.)
  function insertInline(html) {
    var s = getSelection();
    if (!s.rangeCount || controlOf(s.getRangeAt(0))) return false;
    var r = s.getRangeAt(0);
    mark();
    var fragment = r.createContextualFragment(html), last = fragment.lastChild;
    r.deleteContents();
    r.insertNode(fragment);
    if (last) {
      var after = document.createRange();
      after.setStartAfter(last);
      after.collapse(true);
      s.removeAllRanges();
      s.addRange(after);
    }
    push(false);
    return true;
  }
  // The selection's markup inside copies of the inline elements it stands in, up to its block:
  // a block put round the selection keeps the formatting the selected text had.
  function selectionInline() {
    var s = getSelection();
    if (!s.rangeCount || controlOf(s.getRangeAt(0))) return '';
    var r = s.getRangeAt(0), box = document.createElement('div');
    box.appendChild(r.cloneContents());
    for (var n = r.commonAncestorContainer; n && n !== document.body; n = n.parentNode) {
      if (n.nodeType !== 1) continue;
      if (getComputedStyle(n).display !== 'inline') break;
      var copy = n.cloneNode(false);
      while (box.firstChild) copy.appendChild(box.firstChild);
      box.appendChild(copy);
    }
    return box.innerHTML;
  }
  // A block in place of a selection inside one line of text: the inline elements and the
  // paragraph the selection stands in are split at its ends, the block goes between the halves,
  // and a half left empty goes. false for a selection across blocks (the engine's paste takes
  // it). (The engine's paste would merge the block into the text around it.)
  var emptyOk = /^(IMG|BR|HR|INPUT|TABLE|IFRAME|OBJECT|EMBED)$/;
  function isEmpty(n) {
    if (!n || n.nodeType !== 1) return !n || (n.nodeType === 3 && n.data === '');
    if (emptyOk.test(n.tagName)) return false;
    return n.textContent === '' && !n.querySelector('img,br,hr,input,table,iframe,object,embed');
  }
  // Removes the element when it holds nothing, else the inline elements in it that hold nothing.
  function prune(el) {
    if (isEmpty(el)) { el.remove(); return; }
    var inner = el.querySelectorAll('*');
    for (var i = inner.length - 1; i >= 0; --i)
      if (getComputedStyle(inner[i]).display === 'inline' && isEmpty(inner[i])) inner[i].remove();
  }
  function insertBlock(html) {
    var s = getSelection();
    if (!s.rangeCount || controlOf(s.getRangeAt(0))) return false;
    var r = s.getRangeAt(0), top = null;
    for (var n = r.commonAncestorContainer; n && n !== document.body; n = n.parentNode) {
      if (n.nodeType !== 1) continue;
      if (getComputedStyle(n).display !== 'inline' && !/^(P|H[1-6]|PRE)$/.test(n.tagName)) break;
      top = n;
    }
    if (!top) return false;
    mark();
    var tailRange = document.createRange();
    tailRange.setStart(r.endContainer, r.endOffset);
    tailRange.setEndAfter(top);
    var tail = tailRange.extractContents(), tailTop = tail.firstChild;
    var middle = document.createRange();
    middle.setStart(r.startContainer, r.startOffset);
    middle.setEndAfter(top);
    middle.deleteContents();
    var context = document.createRange();
    context.selectNodeContents(top.parentNode);
    var fragment = context.createContextualFragment(html), block = fragment.lastChild;
    top.parentNode.insertBefore(tail, top.nextSibling);
    top.parentNode.insertBefore(fragment, top.nextSibling);
    prune(top);
    if (tailTop) prune(tailTop);
    if (block) {
      var after = document.createRange();
      after.selectNodeContents(block);
      after.collapse(false);
      s.removeAllRanges();
      s.addRange(after);
    }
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
  var faces = [['ＭＳ ゴシック', 'IPAGothic'], ['ＭＳ Ｐゴシック', 'IPAPGothic'],
               ['ＭＳ 明朝', 'IPAMincho'], ['ＭＳ Ｐ明朝', 'IPAPMincho']]
    .map(function (f) { return '@font-face{font-family:"' + f[0] + '";src:local("' + f[1] + '");}'; })
    .join('');
  function addFaces() {
    var style = document.createElement('style');
    style.textContent = faces;
    (document.head || document.documentElement).appendChild(style);
  }
  addFaces();
  // The next page of the same kind replaces this one in place, without a navigation: it is
  // parsed inert (its scripts never run) and its root element takes the place of this one's.
  function reload(generation, html) {
    var parsed = new DOMParser().parseFromString(html[0], 'text/html');
    document.replaceChild(document.adoptNode(parsed.documentElement), document.documentElement);
    addFaces();
    gen = generation;
    handles = [];
    undoList = [];
    redoList = [];
    typing = false;
    stepSerial = null;
    window.scrollTo(0, 0);
    if (editable && document.hasFocus()) focusBody();
    push(true);
    return true;
  }
  window.__quelt = { push: push, exec: exec, blockTag: blockTag, step: step,
                     fontState: fontState, font: font, reload: reload,
                     tableState: tableState, tableChange: tableChange, setCaption: setCaption,
                     selection: selection, chain: chain, element: element,
                     replaceControl: replaceControl, insertInline: insertInline,
                     selectionInline: selectionInline, insertBlock: insertBlock,
                     linksAround: linksAround, images: images };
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
      if (e.isComposing) return;
      if (/^(Arrow|Home$|End$|Page)/.test(e.key)) typing = false;
      if (e.key !== 'Enter') return;
      // A selected image or form control stays: Enter pastes a line break, and a paste over a
      // control does nothing.
      var s = getSelection();
      if (s.rangeCount && controlOf(s.getRangeAt(0))) { e.preventDefault(); return; }
      var t = blockTag();
      if (t === '' || t === 'P' || t === 'DIV') {
        e.preventDefault();
        typed();
        run('insertLineBreak');
      }
    }, true);
    document.addEventListener('mousedown', function () { typing = false; }, true);
    // Typing makes a step of each run; other edits of the engine's own (paste, cut, a drop)
    // a step each; the engine's own history is never used.
    var typingKinds = /^(insert(Text|CompositionText|ReplacementText|LineBreak|Paragraph)|delete(Content|Word|SoftLine|HardLine)(Backward|Forward))$/;
    document.addEventListener('beforeinput', function (e) {
      if (execDepth) return;
      if (e.inputType === 'historyUndo' || e.inputType === 'historyRedo') {
        e.preventDefault();
        if (e.inputType === 'historyUndo') undo(); else redo();
        return;
      }
      if (typingKinds.test(e.inputType)) { typed(); return; }
      record();
      typing = false;
      stepSerial = null;
    }, true);
  }
  document.addEventListener('input', function () { push(false); }, true);
  document.addEventListener('submit', function (e) { e.preventDefault(); }, true);
  new QWebChannel(qt.webChannelTransport, function (channel) {
    host = channel.objects.host;
    push(true);
  });
})();
)JS";

// The longest that input waits for a page's load.
constexpr int kHoldInputMs = 3000;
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

// Counts the user's key and button presses anywhere in the program: the page's history makes
// one step of the changes the program makes between two of them.
class CInputCounter : public QObject {
public:
    using QObject::QObject;
    qint64 count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress ||
            type == QEvent::MouseButtonDblClick)
            ++count;
        return false;
    }
};

qint64 InputSerial() {
    static QPointer<CInputCounter> counter;
    if (!counter && qApp) {
        counter = new CInputCounter(qApp);
        qApp->installEventFilter(counter);
    }
    return counter ? counter->count : 0;
}

// A key the engine handed back, posted again to the same widget.
class CHandedBackKey : public QKeyEvent {
public:
    explicit CHandedBackKey(const QKeyEvent& e)
        : QKeyEvent(e.type(), e.key(), e.modifiers(), e.nativeScanCode(), e.nativeVirtualKey(),
                    e.nativeModifiers(), e.text(), e.isAutoRepeat(), static_cast<quint16>(e.count())) {}
};

// Whether the page's editor has a use for the key: text, the caret and selection keys, the
// deleting keys and the clipboard and character-format keys. Function keys and the other Ctrl
// and Alt keys are the program's: the engine would only hand them back.
bool IsPageKey(const QKeyEvent& e) {
    const int key = e.key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return false;
    const Qt::KeyboardModifiers mods = e.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Meta) return true;
    // Tab and Escape move among the card's items and leave the editor: the program's.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape) return false;
    if (mods == Qt::NoModifier) return true;
    // Ctrl with Alt typing a character is the third level of some keyboards (AltGr).
    if (mods == (Qt::ControlModifier | Qt::AltModifier))
        return !e.text().isEmpty() && e.text().at(0).isPrint();
    if (mods != Qt::ControlModifier) return false;
    switch (key) {
        case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
        case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
        case Qt::Key_Backspace: case Qt::Key_Delete: case Qt::Key_Insert:
        case Qt::Key_C: case Qt::Key_X: case Qt::Key_V:
        case Qt::Key_B: case Qt::Key_I: case Qt::Key_U:
        case Qt::Key_Z: case Qt::Key_Y:
            return true;
        default:
            return false;
    }
}

// Lets the input held for a page's load go: posted once the page reports its load, and again
// after the program's wait for a page when one runs.
class CReplayInput : public QEvent {
public:
    static QEvent::Type Kind() {
        static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
        return kind;
    }
    explicit CReplayInput(int generation) : QEvent(Kind()), generation(generation) {}
    const int generation;
};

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
    m_bridge->onPush = [this](int generation, const QString& html, int marker, bool loaded) {
        // The page script of a navigation has started: later pages may replace it in place.
        if (loaded && m_navigating && generation == m_navigationGeneration) m_navigating = false;
        if (loaded && generation == m_holdGeneration) PostAfterPageWait(this, new CReplayInput(generation));
        if (!m_navigating || generation == m_navigationGeneration)
            m_markersTaken = std::max(m_markersTaken, marker);
        m_client.OnPagePush(generation, html.toStdString(), marker, loaded);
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
    // A page whose renderer has gone takes the next page by a navigation.
    QObject::connect(m_page, &QWebEnginePage::renderProcessTerminated, m_view,
                     [this] { m_navigating = true; });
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
    WatchViewParent();
}

CWebEngineView::~CWebEngineView() {
    if (m_input) m_input->removeEventFilter(this);
    if (m_viewParent) m_viewParent->removeEventFilter(this);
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
    m_holdGeneration = generation;
    // A page that never reports its load lets the input go after a while.
    QTimer::singleShot(kHoldInputMs, this, [this, generation] {
        if (m_holdGeneration == generation) ReplayHeldInput();
    });
    const QByteArray bytes = QByteArray::fromStdString(html);
    // A page that loaded with the same editable flag takes the next one in place, much faster
    // than a navigation; pages given in a row replace each other in order. One that has not
    // taken every marker it was sent is in doubt: the next page starts afresh.
    if (!m_navigating && editable == m_editable && bytes.size() <= kDirectLoadLimit &&
        m_markersTaken >= m_markersSent) {
        const QByteArray text = QJsonDocument(QJsonArray{QString::fromUtf8(bytes)}).toJson(QJsonDocument::Compact);
        m_page->runJavaScript(QString("window.__quelt.reload(%1,%2)").arg(generation).arg(QString::fromUtf8(text)),
                              QWebEngineScript::ApplicationWorld);
        return;
    }
    m_navigating = true;
    m_navigationGeneration = generation;
    m_editable = editable;
    m_page->ExpectOwnLoad();
    m_sentSerial = -1;
    m_markersSent = m_markersTaken = 0;  // the page script starts again
    if (bytes.size() <= kDirectLoadLimit) {
        m_page->setHtml(QString::fromUtf8(bytes), QUrl(QString::fromStdString(baseUrl) + mark));
    } else {
        QUrl url = CWebLargePages::Instance().Add(bytes);
        url.setFragment(mark.mid(1));
        // A page of the large-page scheme takes no page in place: the next one navigates too.
        m_navigationGeneration = -1;
        m_page->load(url);
    }
}

void CWebEngineView::ReplayHeldInput() {
    if (IsWaitingForPage()) {
        // Not inside the program's wait for a page, where the keys' commands could not wait in
        // turn: once it has ended.
        PostAfterPageWait(this, new CReplayInput(m_holdGeneration));
        return;
    }
    m_holdGeneration = -1;
    std::vector<std::unique_ptr<QEvent>> held;
    held.swap(m_heldInput);
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (!m_input) return;  // the page's input went with its view
        // A key that loads another page (the next card) holds the rest for that one.
        if (m_holdGeneration >= 0) {
            for (std::size_t j = i; j < held.size(); ++j) m_heldInput.push_back(std::move(held[j]));
            return;
        }
        QCoreApplication::sendEvent(m_input, held[i].get());
    }
}

bool CWebEngineView::event(QEvent* event) {
    if (event->type() != CReplayInput::Kind()) return QObject::event(event);
    if (static_cast<CReplayInput*>(event)->generation == m_holdGeneration) ReplayHeldInput();
    return true;
}

void CWebEngineView::RunScript(const std::string& script,
                               std::function<void(const std::string&)> done) {
    const QString source = QString::fromStdString(script);
    if (!m_page) return;
    // The page learns of the user's input since the last script before it runs this one.
    if (const qint64 serial = InputSerial(); serial != m_sentSerial) {
        m_sentSerial = serial;
        m_page->runJavaScript(QString("window.__quelt&&window.__quelt.step(%1)").arg(serial),
                              QWebEngineScript::ApplicationWorld);
    }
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

void CWebEngineView::WatchViewParent() {
    QWidget* parent = m_view ? m_view->parentWidget() : nullptr;
    if (parent == m_viewParent) return;
    if (m_viewParent) m_viewParent->removeEventFilter(this);
    m_viewParent = parent;
    if (m_viewParent) m_viewParent->installEventFilter(this);
}

int CWebEngineView::SendMarker() {
    if (!m_page || !m_input) return 0;
    // Through the widget that takes the user's keys, so that the engine hands it to the page
    // behind them, and behind the input-method texts and edit actions that share their road.
    QKeyEvent marker(QEvent::KeyRelease, Qt::Key_F35,
                     Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier |
                         Qt::KeypadModifier);
    m_sendingMarker = true;
    QCoreApplication::sendEvent(m_input, &marker);
    m_sendingMarker = false;
    return ++m_markersSent;
}

bool CWebEngineView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_viewObject) {
        // The engine makes the widget that takes input when its first page is shown.
        if ((event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished) && m_view)
            WatchInputWidget();
        if (event->type() == QEvent::ParentChange) WatchViewParent();
        if (event->type() == QEvent::Drop) m_client.OnPageInput();
        return false;
    }
    if (watched == m_viewParent && watched != m_input) {
        // The engine hands back a key the page did not use (a key of the program's key table)
        // from inside its own work, where no page can answer the program: the key goes round
        // the event loop once, so that what it starts can wait for the page. It is the user's
        // input, so it waits for a wait for the page to end, as the user's other input does.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
        // Releases and lone modifiers carry no command; late, they would only start a write-back.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (event->type() == QEvent::KeyRelease || key == Qt::Key_Control || key == Qt::Key_Shift ||
            key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_AltGr)
            return true;
        if (dynamic_cast<CHandedBackKey*>(event) && !IsWaitingForPage()) return false;
        PostAfterPageWait(m_viewParent, new CHandedBackKey(*static_cast<QKeyEvent*>(event)));
        return true;
    }
    if (watched != m_input) return false;
    // Alt alone is the menu bar's: the engine would hand its press and release back late, and
    // the menu bar, seeing them alone, would take the keyboard.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
         event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt)
        return true;
    if (m_holdGeneration >= 0 && !m_sendingMarker &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
         event->type() == QEvent::ShortcutOverride || event->type() == QEvent::InputMethod)) {
        if (event->type() != QEvent::ShortcutOverride) m_heldInput.emplace_back(event->clone());
        return true;
    }
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Drop:
            if (!m_sendingMarker) m_client.OnPageInput();
            break;
        default:
            break;
    }
    switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (m_viewParent && !IsPageKey(*key)) {
                // A key of the program's goes to it now, in its place among the user's keys:
                // handed back by the engine it would come only after the engine had taken the
                // keys typed behind it, and what it starts (select all, a save, the next card)
                // would act on them. The engine does not see its shortcut check either, where
                // it would keep an edit command of its own for the next key.
                if (event->type() == QEvent::ShortcutOverride) return true;
                m_heldKey = key->key();
                CHandedBackKey program(*key);
                QCoreApplication::sendEvent(m_viewParent, &program);
                return true;
            }
            // The undo keys go to the editor's own history, not to the engine's: the engine
            // sees neither their shortcut check (which would keep its own undo for the next
            // key) nor the keys.
            auto* ke = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers mods = ke->modifiers() & ~Qt::KeypadModifier;
            const bool undo = ke->key() == Qt::Key_Z && mods == Qt::ControlModifier;
            const bool redo = (ke->key() == Qt::Key_Y && mods == Qt::ControlModifier) ||
                              (ke->key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier));
            if (!undo && !redo) return false;
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            m_heldKey = ke->key();  // its release stays away from the page too
            m_client.OnPageUndoKey(redo);
            return true;
        }
        case QEvent::KeyRelease:
            if (m_heldKey && static_cast<QKeyEvent*>(event)->key() == m_heldKey) {
                if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) m_heldKey = 0;
                return true;
            }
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
