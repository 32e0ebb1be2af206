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

function onFocus(element) {
    var answer = qrCall().CTB_OnFocus(element.id) || '';
    if (answer.indexOf('value:') === 0) {
        var value = answer.substring(6);
        var type = (element.type || '').toLowerCase();
        if (type === 'checkbox' || type === 'radio') {
            element.checked = value !== '';
        } else if (element.tagName === 'SELECT') {
            var option = document.getElementById('OPTION_' + element.id + '_' + value);
            if (option) option.selected = true;
        } else if (element.value !== value) {
            element.value = value;
        }
    }
}

// False when the value was refused (the field keeps the focus).
function validateOnBlur(element) {
    var answer = qrCall().CTB_ValidateFieldValue(element.id, element.value) || '';
    if (answer === '') { clearAlertPopover(element.id); return true; }
    if (answer.indexOf('value:') === 0) {
        element.value = answer.substring(6);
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
    element.value = answer.substring(colon + 1);
    clearAlertPopover(element.id);
    if (!isNaN(caret)) element.setSelectionRange(caret, caret);
}

function validateKeyPress(event, element) {
    if (event.ctrlKey || event.altKey || event.metaKey) return true;
    var key = event.key;
    if (!key || key.length !== 1) return true;
    var start = element.selectionStart, end = element.selectionEnd;
    var answer = qrCall().CTB_ValidateKeyPress(element.id, key, element.value,
        parseInt(element.getAttribute('maxlength') || '255', 10), element.getAttribute('data-mask') || '',
        start, end) || '';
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

// The program puts the fields' current values back into the page.
function qrmlSetFieldValues(values) {
    for (var key in values) {
        var elements = document.querySelectorAll('[data-field="' + key + '"]');
        for (var i = 0; i < elements.length; ++i) {
            var element = elements[i];
            var type = (element.type || '').toLowerCase();
            if (type === 'checkbox' || type === 'radio') element.checked = values[key] === 'checked';
            else if (element.tagName === 'SELECT') element.selectedIndex = parseInt(values[key], 10) + 1;
            else if (element !== document.activeElement) element.value = values[key];
        }
    }
}
