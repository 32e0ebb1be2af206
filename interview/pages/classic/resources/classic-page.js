// The classic interview pages' own script: every control calls the program
// through window.external by the inline handlers the page builder writes;
// text inputs carry no handlers of their own, so their focus, keys and
// leaving are caught once for the whole document.
function clCall() { return window.external; }

function clShowError(element, message) {
    var box = document.getElementById('tooltip_error');
    if (!box) return;
    box.textContent = message;
    box.setAttribute('data-for', element.id);
    var rect = element.getBoundingClientRect();
    box.style.left = (rect.left + window.pageXOffset) + 'px';
    box.style.top = (rect.bottom + window.pageYOffset + 2) + 'px';
    box.style.visibility = 'visible';
}

function clHideError() {
    var box = document.getElementById('tooltip_error');
    if (!box) return;
    box.style.visibility = 'hidden';
    box.textContent = '';
    box.removeAttribute('data-for');
}

// A read-only input only shows its field: its keys and leaving are no entry.
function clIsText(element) {
    return element && element.tagName === 'INPUT' && (element.name || '').indexOf('TEXT_') === 0 &&
        !element.readOnly;
}

function onFocus(element) {
    if (!element || !element.id) return;
    var answer = clCall().CTB_OnFocus(element.id) || '';
    if (answer.indexOf('value:') !== 0) return;
    var value = answer.substring(6);
    var type = (element.type || '').toLowerCase();
    if (type === 'checkbox' || type === 'radio') element.checked = value === 'X';
    else if (element.tagName === 'SELECT') {
        var index = parseInt(value, 10);
        if (!isNaN(index)) element.selectedIndex = index + 1;
    } else if (type !== 'button' && element.value !== value) element.value = value;
}

// False when the value was refused: the message shows under the input,
// which keeps the focus.
function clValidate(element) {
    var answer = clCall().CTB_ValidateFieldValue(element.id, element.value) || '';
    if (answer === '') { clHideError(); return true; }
    if (answer.indexOf('value:') === 0) {
        element.value = answer.substring(6);
        clHideError();
        return true;
    }
    clShowError(element, answer);
    setTimeout(function () { element.focus(); }, 0);
    return false;
}

function clApplyKey(element, answer, start) {
    if (answer.indexOf('error:') === 0) { clShowError(element, answer.substring(6)); return; }
    if (answer.indexOf('maxlength:') === 0) { element.setSelectionRange(start, start); return; }
    var colon = answer.indexOf(':');
    if (colon < 0) return;
    var caret = parseInt(answer.substring(0, colon), 10);
    element.value = answer.substring(colon + 1);
    if (!isNaN(caret) && caret >= 0) element.setSelectionRange(caret, caret);
}

function clKey(event, element, key, mask, limit) {
    var start = element.selectionStart, end = element.selectionEnd;
    var answer = clCall().CTB_ValidateKeyPress(element.id, key, element.value, limit, mask, start, end) || '';
    clApplyKey(element, answer, start);
    event.preventDefault();
}

document.addEventListener('focusin', function (event) {
    var element = event.target;
    if (clIsText(element) || (element && element.readOnly && (element.name || '').indexOf('TEXT_') === 0))
        onFocus(element);
}, true);

document.addEventListener('focusout', function (event) {
    if (clIsText(event.target)) clValidate(event.target);
}, true);

// Tab out of the page (to the dialog's own buttons) leaves the input too.
window.addEventListener('blur', function () {
    if (clIsText(document.activeElement)) clValidate(document.activeElement);
});

document.addEventListener('keydown', function (event) {
    var element = event.target;
    if (!clIsText(element) || event.ctrlKey || event.altKey || event.metaKey) return;
    if (event.key === 'Backspace') clKey(event, element, '', 'BAK', 0);
    else if (event.key === 'Delete') clKey(event, element, '', 'DEL', 0);
    else if (event.key === 'Enter') element.blur();
}, true);

document.addEventListener('keypress', function (event) {
    var element = event.target;
    if (!clIsText(element) || event.ctrlKey || event.altKey || event.metaKey) return;
    if (!event.key || event.key.length !== 1) return;
    clKey(event, element, event.key, element.getAttribute('data-mask') || '',
        parseInt(element.getAttribute('maxlength') || '255', 10));
}, true);

document.addEventListener('input', function (event) {
    if (clIsText(event.target)) clCall().CTB_SetModified();
}, true);

function onButtonClicked(element) {
    clCall().CTB_OnButtonClicked(element.name || '', element.id || '');
}

function clSetContainer(container, show) {
    if (!container) return;
    var box = document.getElementById(container);
    if (box) box.style.display = show ? 'block' : 'none';
}

function onCheckboxClicked(element, container) {
    if (!clCall().CTB_IsValid()) { element.checked = !element.checked; return; }
    clCall().CTB_OnCheckboxClicked(element.id, element.checked);
    clSetContainer(container, element.checked);
}

function onCheckboxSpanClicked(id, container) {
    var element = document.getElementById(id);
    if (!element || element.disabled) return;
    element.checked = (element.type || '').toLowerCase() === 'radio' ? true : !element.checked;
    onCheckboxClicked(element, container);
}

function validateCombo(element) {
    clCall().CTB_ValidateCombo(element.id, element.selectedIndex - 1);
}

function setFieldBGColor(element) { element.style.backgroundColor = '#FFFFE0'; }
function resetFieldBGColor(element) { element.style.backgroundColor = ''; }

function onDetailsClicked(element) {
    var id = (element.id || '').replace(/^details_/, '');
    clCall().CTB_OnDetailsClicked(id);
}

function ShowCalendar(element) { if (element && element.id) clCall().CTB_ShowCalendar(element.id); }
function HideCalendar() { clCall().CTB_HideCalendar(); }

// A collapsible list's group: shown with its close button, or hidden with
// its open button.
function clShowGroup(n, show) {
    var body = document.getElementById('body' + n);
    if (body) body.style.display = show ? '' : 'none';
    var open = document.getElementById('open' + n);
    var close = document.getElementById('close' + n);
    if (open) open.style.display = show ? 'none' : '';
    if (close) close.style.display = show ? '' : 'none';
}
function showRow(n) { clShowGroup(n, true); }
function hideRow(n) { clShowGroup(n, false); }

// Groups start closed.
document.addEventListener('DOMContentLoaded', function () {
    var bodies = document.querySelectorAll('table#collapsible > tbody[id^="body"]');
    for (var i = 0; i < bodies.length; ++i) clShowGroup(bodies[i].id.substring(4), false);
});

function OnCLClicked(chain) {
    clCall().CTB_OnCLClicked(chain);
    return false;
}

function diProcess(element, group, reference) {
    var show = clCall().CTB_DITest(reference);
    var items = document.getElementsByClassName('di_group');
    for (var i = 0; i < items.length; ++i) {
        if ((items[i].getAttribute('dgroup') || '').toLowerCase() !== group) continue;
        items[i].style.display = show ? '' : 'none';
        items[i].style.visibility = show ? 'visible' : 'hidden';
    }
}

function openCloseBookmarks() {
    if (window.openBookmarkPanel) openBookmarkPanel();
}

// The program puts display values into the text inputs once the page has
// loaded, and each input's mask.
function classicSetValues(values, masks) {
    var id;
    for (id in masks) {
        var input = document.getElementById(id);
        if (input) input.setAttribute('data-mask', masks[id]);
    }
    for (id in values) {
        var element = document.getElementById(id);
        if (element && element.tagName === 'INPUT' && (element.type || '').toLowerCase() !== 'checkbox' &&
            (element.type || '').toLowerCase() !== 'radio' && (element.type || '').toLowerCase() !== 'button')
            element.value = values[id];
    }
}

// Rebuilds each list named DYNALIST whose options no longer match its
// field's items: "None Selected", then the items, the field's choice
// selected. A list that matches keeps its options and selection.
function classicSetDynamicLists(lists) {
    var trim = function (text) { return String(text).replace(/^\s+|\s+$/g, ''); };
    var all = document.getElementsByName('DYNALIST');
    for (var i = 0; i < all.length; ++i) {
        var select = all[i];
        if (select.tagName !== 'SELECT' || !select.id || !lists.hasOwnProperty(select.id)) continue;
        var list = lists[select.id];
        var same = select.options.length === list.items.length + 1;
        for (var n = 0; same && n < list.items.length; ++n)
            same = trim(select.options[n + 1].text) === trim(list.items[n]);
        if (same) continue;
        while (select.options.length > 0) select.remove(0);
        select.add(new Option('None Selected'));
        for (var k = 0; k < list.items.length; ++k) select.add(new Option(list.items[k]));
        select.selectedIndex = list.index + 1;
    }
}

// The page's first (1) or last (2) element: enabled inputs (not the
// copy-deletion boxes), lists and buttons come first; links and the
// copy-deletion boxes count for the last.
function classicFocusPageEdge(which) {
    var all = document.getElementsByTagName('*');
    var firstControl = null, firstLink = null, last = null;
    for (var i = 0; i < all.length; ++i) {
        var e = all[i];
        var tag = e.tagName.toUpperCase();
        var id = e.id || '';
        var control = ((tag === 'INPUT' && id.indexOf('DELETEFRM:') < 0) || tag === 'SELECT' || tag === 'BUTTON') &&
            !e.disabled;
        var link = (tag === 'A' && e.outerHTML.toUpperCase().indexOf('HREF=') >= 0) ||
            (tag === 'INPUT' && id.indexOf('DELETEFRM:') === 0);
        if (control && !firstControl) firstControl = e;
        if (link && !firstLink) firstLink = e;
        if (control || link) last = e;
    }
    var target = null;
    if (which === 1) {
        if (firstControl && firstLink)
            target = (firstControl.compareDocumentPosition(firstLink) & Node.DOCUMENT_POSITION_FOLLOWING) ? firstControl : firstLink;
        else target = firstControl || firstLink;
    } else target = last;
    if (target) {
        target.focus();
        if (target.tagName === 'INPUT' && (target.type || '').toLowerCase() === 'text' && target.select) target.select();
        if (target.tagName === 'INPUT' && (target.type || '').toLowerCase() === 'hidden') onFocus(target);
    }
    classicScrollToTop();
    return target ? 1 : 0;
}

function classicScrollToTop() {
    if (document.compatMode === 'BackCompat') document.body.scrollTop = 0;
    else document.documentElement.scrollTop = 0;
}

// The element's rectangle in the browser's client area: its offsets summed up
// its chain of offset parents, less the document's scroll ([] without one).
function classicElementRect(id) {
    var e = document.getElementById(id);
    if (!e) return [];
    var left = 0, top = 0;
    for (var p = e; p; p = p.offsetParent) {
        left += p.offsetLeft;
        top += p.offsetTop;
    }
    var scroller = document.compatMode === 'BackCompat' ? document.body : document.documentElement;
    left -= scroller.scrollLeft;
    top -= scroller.scrollTop;
    return [left, top, e.offsetWidth, e.offsetHeight];
}
