// The page script of the HTML item editor, in the program's own world (card content's own
// scripts never run): it reads the load's generation and editable flag from the page address,
// switches design mode on, keeps Enter in a normal block a line break, and pushes the body to
// the program after the load, at each input, after each command and at each of the program's
// markers.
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
