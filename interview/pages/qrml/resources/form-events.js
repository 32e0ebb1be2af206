// The desktop form events of the interview pages: every control of a page
// calls the program through window.external and applies its answer.
function qrCall() { return window.external; }

function showAlertPopover(id, message) {
    var element = document.getElementById(id);
    if (!element) return;
    var box = document.getElementById('alert_' + id);
    if (!box) {
        box = document.createElement('div');
        box.id = 'alert_' + id;
        box.className = 'alert alert-danger qr-alert';
        element.parentNode.insertBefore(box, element.nextSibling);
    }
    box.textContent = message;
}

function clearAlertPopover(id) {
    var box = document.getElementById('alert_' + id);
    if (box) box.parentNode.removeChild(box);
}

// A value the page puts in the focused field itself fires no input event;
// the program's record of the focused field must still see it.
function qrSetFocusedValue(element, value) {
    // In the focused field the text goes through the editor, so the user's
    // Undo takes it back (the editor sends the input event).
    if (document.activeElement === element && element.select) {
        element.select();
        if (document.execCommand(value === '' ? 'delete' : 'insertText', false, value) && element.value === value) return;
    }
    element.value = value;
    element.dispatchEvent(new Event('input', { bubbles: true }));
}

function onFocus(element) {
    element.qrKeysAnswered = false;
    var answer = qrCall().CTB_OnFocus(element.id) || '';
    // A date field opens the popup calendar when its setting is on.
    if (element.getAttribute && element.getAttribute('data-mask') === '##/##/####') ShowCalendar(element.id);
    if (answer.indexOf('value:') === 0) {
        var value = answer.substring(6);
        var type = (element.type || '').toLowerCase();
        if (type === 'checkbox' || type === 'radio') {
            element.checked = value !== '';
        } else if (element.tagName === 'SELECT') {
            var option = document.getElementById('OPTION_' + element.id + '_' + value);
            if (option) option.selected = true;
        } else if (element.value !== value) {
            ++qrProgramSets;
            try { qrSetFocusedValue(element, value); } finally { --qrProgramSets; }
        }
    }
}

// False when the value was refused (the field keeps the focus).
function validateOnBlur(element) {
    element.qrKeysAnswered = false;
    var answer = qrCall().CTB_ValidateFieldValue(element.id, element.value) || '';
    if (answer === '') { element.qrUnstored = false; clearAlertPopover(element.id); return true; }
    if (answer.indexOf('value:') === 0) {
        element.value = answer.substring(6);
        element.qrUnstored = false;
        clearAlertPopover(element.id);
        return true;
    }
    showAlertPopover(element.id, answer);
    setTimeout(function () { element.focus(); }, 0);
    return false;
}

function qrApplyKeyAnswer(element, answer, start) {
    if (answer.indexOf('error:') === 0) {
        showAlertPopover(element.id, answer.substring(6));
        return;
    }
    if (answer.indexOf('maxlength:') === 0) {
        element.setSelectionRange(start, start);
        return;
    }
    var colon = answer.indexOf(':');
    if (colon < 0) return;
    var caret = parseInt(answer.substring(0, colon), 10);
    qrSetFocusedValue(element, answer.substring(colon + 1));
    clearAlertPopover(element.id);
    if (!isNaN(caret)) element.setSelectionRange(caret, caret);
}

// The program holds a field as edited from the first key it answers after
// the field took the focus (qrKeysAnswered) until it is left or committed
// (qrKeysUnanswered); meanwhile a key its filter always takes as typed
// there (data-plain-keys, runs of character codes) goes in as the browser
// types it, without a call: no selection and room under the limit, so the
// text and caret are what the program would answer.
function qrIsPlainKey(element, key) {
    var runs = element.getAttribute('data-plain-keys');
    if (!runs) return false;
    var code = key.charCodeAt(0);
    var parts = runs.split(',');
    for (var i = 0; i < parts.length; ++i) {
        var bounds = parts[i].split('-');
        var low = parseInt(bounds[0], 10);
        var high = bounds.length > 1 ? parseInt(bounds[1], 10) : low;
        if (code >= low && code <= high) return true;
    }
    return false;
}

function qrKeysUnanswered(id) {
    var element = document.getElementById(id);
    if (element) element.qrKeysAnswered = false;
}

function validateKeyPress(event, element) {
    if (event.ctrlKey || event.altKey || event.metaKey) return true;
    var key = event.key;
    if (!key || key.length !== 1) return true;
    var start = element.selectionStart, end = element.selectionEnd;
    var limit = parseInt(element.getAttribute('maxlength') || '255', 10);
    if (element.qrKeysAnswered && start === end && element.value.length < limit && qrIsPlainKey(element, key)) {
        clearAlertPopover(element.id);
        return true;
    }
    var answer = qrCall().CTB_ValidateKeyPress(element.id, key, element.value, limit,
        element.getAttribute('data-mask') || '', start, end) || '';
    if (answer !== '') element.qrKeysAnswered = true;
    qrApplyKeyAnswer(element, answer, start);
    event.preventDefault();
    return false;
}

function validateKeyDown(event, element) {
    var mask = event.key === 'Backspace' ? 'BAK' : event.key === 'Delete' ? 'DEL' : '';
    if (mask === '') return true;
    var start = element.selectionStart, end = element.selectionEnd;
    var answer = qrCall().CTB_ValidateKeyPress(element.id, '', element.value,
        parseInt(element.getAttribute('maxlength') || '255', 10), mask, start, end) || '';
    if (answer !== '') element.qrKeysAnswered = true;
    qrApplyKeyAnswer(element, answer, start);
    event.preventDefault();
    return false;
}

function validateCombo(element) {
    qrCall().CTB_ValidateCombo(element.id, element.selectedIndex - 1);
}

function onCheckboxClicked(element) {
    if (!qrCall().CTB_IsValid()) { element.checked = !element.checked; return; }
    qrCall().CTB_OnCheckboxClicked(element.id, element.checked);
}

function onDetailsClicked(id) {
    var has = qrCall().CTB_OnDetailsClicked(id);
    onDetailsState(id, has);
}

// The details popup closed: the link shows whether the field has details.
function onDetailsState(id, has) {
    var link = document.getElementById('details_' + id);
    if (link) link.className = has ? 'view-details has-details' : 'add-details';
}

function ShowCalendar(id) { qrCall().CTB_ShowCalendar(id); }
function HideCalendar() { qrCall().CTB_HideCalendar(); }

function onButtonClicked(name, id) {
    if (name.toUpperCase().indexOf('BOOKMARK') >= 0) { if (window.openBookmarkPanel) openBookmarkPanel(); return; }
    qrCall().CTB_OnButtonClicked(name, id || '');
}

function diProcess(field, group, reference) {
    var show = qrCall().CTB_DITest(reference);
    var items = document.querySelectorAll('.di_group[dgroup="' + group + '"]');
    for (var i = 0; i < items.length; ++i) items[i].style.display = show ? '' : 'none';
}

// A list's value is the index of its choice, or a plain list's choice text.
function qrListChoice(select, value) {
    var index = parseInt(value, 10);
    if (!isNaN(index)) return index;
    var wanted = String(value).toUpperCase();
    for (var i = 1; i < select.options.length; ++i)
        if (select.options[i].text.toUpperCase() === wanted) return i - 1;
    return -1;
}

// What the user changed, which values the program puts in must not undo
// (its scripts may reach the page after keys typed since): a control
// changed since the page showed (qrUserChanged) and a text field holding
// keys not yet stored (qrUnstored; stored as it loses the keyboard).
// Values the page puts in for the program (qrProgramSets) are neither.
var qrProgramSets = 0;
function qrNoteUserChange(event) {
    var target = event.target;
    if (!target || target.nodeType !== 1 || qrProgramSets > 0) return;
    target.qrUserChanged = true;
    if (event.type === 'input' && qrHoldsKeys(target)) target.qrUnstored = true;
}
document.addEventListener('input', qrNoteUserChange, true);
document.addEventListener('change', qrNoteUserChange, true);

// A text field, whose keys are stored when it loses the keyboard.
function qrHoldsKeys(element) {
    return element.tagName === 'INPUT' && !/^(checkbox|radio)$/i.test(element.type || '');
}

// The program puts the fields' current values back into the page: never
// into the focused field while it holds keys not yet stored, and after the
// page's load (`afterLoad`) only into controls the user has not changed.
function qrmlSetFieldValues(values, afterLoad) {
    for (var key in values) {
        var elements = document.querySelectorAll('[data-field="' + key + '"]');
        for (var i = 0; i < elements.length; ++i) {
            var element = elements[i];
            if (afterLoad && element.qrUserChanged) continue;
            if (element.qrUnstored && element === document.activeElement) continue;
            var type = (element.type || '').toLowerCase();
            if (type === 'checkbox' || type === 'radio') element.checked = values[key] === 'checked';
            else if (element.tagName === 'SELECT') element.selectedIndex = qrListChoice(element, values[key]) + 1;
            else if (element.value !== values[key]) element.value = values[key];
        }
    }
}

// The program rebuilds the dynamic lists whose entries no longer match
// their field's items: "None Selected", then the items, the field's choice
// selected; after the page's load only lists the user has not changed.
function qrmlSetDynamicLists(lists, afterLoad) {
    var trim = function (text) { return String(text).replace(/^\s+|\s+$/g, ''); };
    for (var key in lists) {
        var list = lists[key];
        var elements = document.querySelectorAll('select[data-field="' + key + '"]');
        for (var i = 0; i < elements.length; ++i) {
            var select = elements[i];
            if (afterLoad && select.qrUserChanged) continue;
            var same = select.options.length === list.items.length + 1;
            for (var n = 0; same && n < list.items.length; ++n)
                same = trim(select.options[n + 1].text) === trim(list.items[n]);
            if (same) continue;
            while (select.options.length > 0) select.remove(0);
            var none = document.createElement('option');
            none.id = 'OPTION_' + select.id + '_-1';
            none.text = 'None Selected';
            select.add(none);
            for (var k = 0; k < list.items.length; ++k) {
                var option = document.createElement('option');
                option.id = 'OPTION_' + select.id + '_' + k;
                option.text = list.items[k];
                select.add(option);
            }
            select.selectedIndex = list.index + 1;
        }
    }
}

// The page's first (1) or last (2) control or link: enabled inputs (not the
// copy-deletion boxes), lists and buttons; links with an address and the
// copy-deletion boxes.
function qrFocusableElements() {
    var found = [];
    var all = document.getElementsByTagName('*');
    for (var i = 0; i < all.length; ++i) {
        var e = all[i];
        var tag = e.tagName.toUpperCase();
        var id = e.id || '';
        var control = (tag === 'INPUT' && id.indexOf('DELETEFRM:') < 0) || tag === 'SELECT' || tag === 'BUTTON';
        // What is not shown cannot take the focus.
        if (e.offsetParent === null && e.type !== 'hidden') continue;
        if (control && !e.disabled) found.push(e);
        else if ((tag === 'A' && e.outerHTML.toUpperCase().indexOf('HREF=') >= 0) || (tag === 'INPUT' && id.indexOf('DELETEFRM:') === 0))
            found.push(e);
    }
    return found;
}

function qrFocusPageEdge(mode) {
    var found = qrFocusableElements();
    if (found.length === 0) return 0;
    var element = mode === 1 ? found[0] : found[found.length - 1];
    try { element.focus(); } catch (e) { return 0; }
    if (element.tagName === 'INPUT' && (element.type || '').toLowerCase() === 'text' && element.select) element.select();
    if (element.tagName === 'INPUT' && (element.type || '').toLowerCase() === 'hidden') onFocus(element);
    return 1;
}

// Enter in a field (the program hands it here): the page's next field, after
// the last one Continue.
function qrEnterInField() {
    var active = document.activeElement;
    // The program may still take the focus for a field's when it is on a
    // button (Continue): Enter presses the button.
    if (active && (active.tagName === 'BUTTON' ||
                   (active.tagName === 'INPUT' && /^(button|submit)$/i.test(active.type || '')))) {
        active.click();
        return;
    }
    var fields = qrFocusableElements().filter(function (e) {
        var tag = e.tagName.toUpperCase();
        if (tag === 'SELECT' || tag === 'TEXTAREA') return true;
        return tag === 'INPUT' && (e.type || '').toLowerCase() !== 'hidden' && (e.id || '').indexOf('DELETEFRM:') !== 0;
    });
    var at = fields.indexOf(active);
    var next = at >= 0 && at + 1 < fields.length ? fields[at + 1] : document.getElementById('CONTINUE');
    if (!next || next.disabled) return;
    next.focus();
    if (next.tagName === 'INPUT' && (next.type || '').toLowerCase() === 'text' && next.select) next.select();
}

// Tab past the last control comes back to the first, Shift+Tab before the
// first goes to the last: the focus stays in the page.
document.addEventListener('keydown', function (event) {
    if (event.key !== 'Tab' && event.keyCode !== 9) return;
    var found = qrFocusableElements();
    if (found.length === 0) return;
    var active = document.activeElement;
    if (!event.shiftKey && active === found[found.length - 1]) {
        event.preventDefault();
        qrFocusPageEdge(1);
    } else if (event.shiftKey && active === found[0]) {
        event.preventDefault();
        qrFocusPageEdge(2);
    }
}, true);

// Copies of a copy list deleted from the page: the program asks the user
// and shows the page again when they are gone.
function deleteForms(formId, copies) { qrCall().CTB_DeleteForms(parseInt(formId, 10), String(copies)); }
function deleteFormCopy(formId, copy) { deleteForms(formId, String(copy)); }
function deleteFormAllCopies(formId) {
    var list = document.querySelector('[data-copylist-form="' + formId + '"]');
    if (list) deleteForms(formId, list.getAttribute('data-copies') || '');
}
