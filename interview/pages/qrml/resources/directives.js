// The page application of the interview pages: every qr-input element of a
// question becomes the desktop control of its field, whose events call the
// shell's desktop form events. The controls carry their handlers as
// attributes, so they keep working once the shell copies the question out
// of its hidden frame.
function qrDecodeAttrs(text) {
    if (!text) return null;
    try {
        var attrs = JSON.parse(text);
        var decode = function (value) {
            return typeof value === 'string' ? value.replace(/#QUOT;/g, '"').replace(/#SOL;/g, '\\') : value;
        };
        for (var key in attrs) {
            if (Object.prototype.toString.call(attrs[key]) === '[object Array]') {
                for (var i = 0; i < attrs[key].length; ++i) attrs[key][i] = decode(attrs[key][i]);
            } else {
                attrs[key] = decode(attrs[key]);
            }
        }
        return attrs;
    } catch (e) {
        return null;
    }
}

function qrEscape(text) {
    return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
        .replace(/"/g, '&quot;').replace(/'/g, '&#39;');
}

function qrOptionIndexOfText(options, value) {
    var wanted = String(value).toUpperCase();
    for (var i = 0; i < options.length; ++i)
        if (String(options[i]).toUpperCase() === wanted) return i;
    return -1;
}

function qrRenderInput(element) {
    if (element.getAttribute('data-qr-done')) return;
    element.setAttribute('data-qr-done', '1');
    var attrs = qrDecodeAttrs(element.getAttribute('priv-attrs'));
    if (!attrs) return;
    var kind = parseInt(attrs.fieldtypeid, 10);
    var field = String(attrs.modulestring || '').toUpperCase() + '_' + attrs.formid + '_' + attrs.copyid + '_' +
        attrs.formfieldid;
    var label = element.getAttribute('label-text') || '';
    var value = attrs.curval || '';
    var html = '<div class="form-group qr-field">';
    if (kind === 6) {
        var id = 'FCHK_' + field;
        html += '<div class="checkbox"><label><input type="checkbox" id="' + id + '" name="' + id + '" data-field="' +
            field + '" onfocus="onFocus(this)" onclick="onCheckboxClicked(this)"' +
            (value === 'checked' ? ' checked="checked"' : '') + '> ' + qrEscape(label) + '</label></div>';
    } else if (kind === 5) {
        var radio = 'FRAD_' + field;
        html += '<div class="radio"><label><input type="radio" id="' + radio + '" name="FRADGROUP_' +
            qrEscape(attrs.radiogroupid || field) + '" value="' + radio + '" data-field="' + field +
            '" onfocus="onFocus(this)" onclick="onCheckboxClicked(this)"' +
            (value === 'checked' ? ' checked="checked"' : '') + '> ' + qrEscape(label) + '</label></div>';
    } else if (kind === 11 || kind === 12 || kind === 13) {
        var list = 'FLST_' + field;
        var options = attrs.picklistoptions || [];
        // A plain list (11) holds its choice as text, the others as an index.
        var chosen = kind === 11 ? qrOptionIndexOfText(options, value) : parseInt(value, 10);
        html += '<label for="' + list + '">' + qrEscape(label) + '</label><select class="form-control" id="' + list +
            '" name="' + list + '" data-field="' + field + '" onfocus="onFocus(this)" onchange="validateCombo(this)">' +
            '<option id="OPTION_' + list + '_-1">None Selected</option>';
        for (var i = 0; i < options.length; ++i)
            html += '<option id="OPTION_' + list + '_' + i + '"' + (i === chosen ? ' selected="selected"' : '') + '>' +
                qrEscape(options[i]) + '</option>';
        html += '</select>';
    } else {
        var text = 'FTXT_' + field;
        // The program's mask for the field's kind, and the keys its filter
        // always takes as typed there (runs of character codes).
        var mask = attrs.inputmask || '';
        // A field without a length of its own (0) takes any entry its mask allows.
        var limit = parseInt(attrs.maxlength, 10);
        html += '<label for="' + text + '">' + qrEscape(label) + '</label><input type="text" class="form-control" id="' +
            text + '" name="' + text + '" data-field="' + field + '" value="' + qrEscape(value) + '" maxlength="' +
            (limit > 0 ? limit : 255) + '" data-mask="' + qrEscape(mask) + '" data-plain-keys="' + qrEscape(attrs.plainkeys || '') +
            '" onfocus="onFocus(this)" onblur="validateOnBlur(this)" onkeypress="return validateKeyPress(event, this)"' +
            ' onkeydown="return validateKeyDown(event, this)">';
        // No tab stop: Tab goes from box to box as on the form (Ctrl+D opens
        // the focused field's details).
        if (kind === 1 || kind === 2)
            html += '<a href="#" tabindex="-1" id="details_' + text + '" class="' + (attrs.hasdetails === 'true' ? 'view-details has-details' : 'add-details') +
                '" onclick="onDetailsClicked(\'' + text + '\');return false;">Details</a>';
    }
    element.innerHTML = html + '</div>';
}

// A copy list: one row per copy with its description and, when the list
// allows it, a Delete button; the list carries its copies for "delete all".
// Below the rows, the add row while the list may take another copy: a link
// the program takes to the add page with a new copy.
function qrRenderCopyList(element) {
    if (element.getAttribute('data-qr-done')) return;
    element.setAttribute('data-qr-done', '1');
    var attrs = qrDecodeAttrs(element.getAttribute('priv-attrs'));
    if (!attrs || !attrs.formid) return;
    var rows = attrs.copyinfo || [];
    var showDelete = (element.getAttribute('show-delete') || '').toLowerCase() === 'true' && attrs.formrequired !== 'true';
    var formId = parseInt(attrs.formid, 10);
    var copies = [];
    var html = '<table class="table qr-copylist" data-copylist-form="' + qrEscape(attrs.formid) + '">';
    for (var i = 0; i < rows.length; ++i) {
        copies.push(rows[i].copyid);
        html += '<tr><td>' + qrEscape(rows[i].desc) + '</td>';
        if (showDelete)
            html += '<td><button type="button" class="btn btn-link" id="DELCOPY_' + qrEscape(attrs.formid) + '_' +
                qrEscape(rows[i].copyid) + '" onclick="deleteFormCopy(' + formId + ',' +
                parseInt(rows[i].copyid, 10) + ')">Delete</button></td>';
        html += '</tr>';
    }
    var target = element.getAttribute('add-target') || '';
    var limit = parseInt(attrs.maxcopies, 10);
    var room = !(limit > 0 && rows.length >= limit);
    if ((element.getAttribute('show-add') || '').toLowerCase() === 'true' && attrs.disableadd !== 'true' && room &&
        /^[A-Za-z0-9_-]+$/.test(target))
        html += '<tr class="qr-copylist-add"><td colspan="2"><a class="btn btn-link" id="ADDCOPY_' + formId +
            '" href="NEWFRM:' + formId + ':0:' + target + '">' +
            qrEscape(element.getAttribute('add-caption') || 'Add another copy') + '</a></td></tr>';
    element.innerHTML = html + '</table>';
    element.firstChild.setAttribute('data-copies', copies.join(':'));
}

// A field shown, not typed: its label and its value as the page shows it.
function qrRenderShowField(element) {
    if (element.getAttribute('data-qr-done')) return;
    element.setAttribute('data-qr-done', '1');
    var attrs = qrDecodeAttrs(element.getAttribute('priv-attrs')) || {};
    var value = attrs.curval || '';
    var label = element.getAttribute('label-text') || '';
    element.innerHTML = label ? '<div class="qr-show-field"><span class="qr-show-label">' + qrEscape(label) +
        '</span> <span class="qr-value">' + qrEscape(value) + '</span></div>' : '<span class="qr-value">' + qrEscape(value) + '</span>';
}

// A text shown beside its label.
function qrRenderShowText(element) {
    if (element.getAttribute('data-qr-done')) return;
    element.setAttribute('data-qr-done', '1');
    var label = element.getAttribute('label-text') || '';
    var text = element.getAttribute('text') || '';
    element.innerHTML = '<div class="qr-show-text">' + (label ? '<span class="qr-show-label">' + qrEscape(label) +
        '</span> ' : '') + '<span class="qr-value">' + qrEscape(text) + '</span></div>';
}

// A page button: its name goes to the program, which acts on it.
function qrRenderButton(element) {
    if (element.getAttribute('data-qr-done')) return;
    element.setAttribute('data-qr-done', '1');
    var name = element.getAttribute('button-name') || '';
    if (!name) return;
    var style = (element.getAttribute('button-style') || 'success').replace(/[^A-Za-z-]/g, '');
    var button = document.createElement('button');
    button.type = 'button';
    button.id = name;
    button.name = name;
    button.className = 'btn btn-' + style + ' qr-button';
    button.textContent = element.getAttribute('text') || '';
    if (element.hasAttribute('setfocus')) button.setAttribute('set-focus', 'true');
    if (element.hasAttribute('inactive')) button.disabled = true;
    button.setAttribute('onclick', 'onButtonClicked(this.name, this.id)');
    element.appendChild(button);
}

// A link of the question: its content, going where its destination says
// (the program decides what a click on it does).
function qrRenderLink(element) {
    if (element.getAttribute('data-qr-done')) return;
    element.setAttribute('data-qr-done', '1');
    var link = document.createElement('a');
    link.className = 'qr-link';
    link.href = element.getAttribute('destination') || '#';
    while (element.firstChild) link.appendChild(element.firstChild);
    element.appendChild(link);
}

// The consent: the question itself, then the yes and no boxes, the signature
// and the date, each the control of its field as a qr-input makes it, and
// the name the signature must match.
function qrRenderConsent(element) {
    if (element.getAttribute('data-qr-done')) return;
    element.setAttribute('data-qr-done', '1');
    var attrs = qrDecodeAttrs(element.getAttribute('priv-attrs')) || {};
    var parts = [['yes-field', 'yes-label'], ['optional-yes-field', 'optional-yes-label'], ['no-field', 'no-label'],
        ['sign-field', 'sign-label'], ['date-field', null], ['spouse-sign-field', 'spouse-sign-label'],
        ['spouse-date-field', null]];
    var box = document.createElement('div');
    box.className = 'qr-consent';
    var name = element.getAttribute('name-field');
    if (name && typeof attrs[name] === 'string' && attrs[name]) {
        var shown = document.createElement('p');
        shown.className = 'qr-consent-name';
        shown.textContent = 'Taxpayer: ' + attrs[name];
        box.appendChild(shown);
    }
    for (var i = 0; i < parts.length; ++i) {
        var reference = element.getAttribute(parts[i][0]);
        if (!reference || !attrs[reference] || typeof attrs[reference] !== 'object') continue;
        var input = document.createElement('qr-input');
        input.setAttribute('priv-attrs', JSON.stringify(attrs[reference]));
        input.setAttribute('label-text', (parts[i][1] && element.getAttribute(parts[i][1])) || 'Date');
        box.appendChild(input);
        qrRenderInput(input);
    }
    element.appendChild(box);
}

// A table of field values: each item's own text beside its value.
function qrRenderValueTable(element, itemTag, valueOf, className) {
    if (element.getAttribute('data-qr-done')) return;
    element.setAttribute('data-qr-done', '1');
    var items = element.getElementsByTagName(itemTag);
    var html = '';
    var header = element.getAttribute('header');
    if (header) html += '<h4>' + qrEscape(header) + '</h4>';
    html += '<table class="table ' + className + '">';
    for (var i = 0; i < items.length; ++i) {
        var attrs = qrDecodeAttrs(items[i].getAttribute('priv-attrs')) || {};
        html += '<tr data-direction="' + qrEscape(items[i].getAttribute('direction') || '') + '"><td>' +
            qrEscape(items[i].textContent) + '</td><td class="qr-value">' + qrEscape(valueOf(attrs)) + '</td></tr>';
    }
    var last = element.getAttribute('last-row-text');
    if (last) html += '<tr><td colspan="2">' + qrEscape(last) + '</td></tr>';
    element.innerHTML = html + '</table>';
}

function qrRenderPage(root) {
    var inputs = (root || document).getElementsByTagName('qr-input');
    for (var i = 0; i < inputs.length; ++i) qrRenderInput(inputs[i]);
    var links = (root || document).getElementsByTagName('qr-link');
    for (var l = 0; l < links.length; ++l) qrRenderLink(links[l]);
    var consents = (root || document).getElementsByTagName('qr-consent-layout');
    for (var c = 0; c < consents.length; ++c) qrRenderConsent(consents[c]);
    var trackers = (root || document).getElementsByTagName('qr-refund-tracker-layout');
    for (var t = 0; t < trackers.length; ++t)
        qrRenderValueTable(trackers[t], 'qr-refund-tracker-item', function (a) { return a.fieldval || ''; },
            'qr-refund-tracker');
    var summaries = (root || document).getElementsByTagName('qr-summary-layout');
    for (var s = 0; s < summaries.length; ++s)
        qrRenderValueTable(summaries[s], 'qr-summary-item', function (a) { return a.formfieldval || ''; },
            'qr-summary');
    var buttons = (root || document).getElementsByTagName('qr-button');
    for (var b = 0; b < buttons.length; ++b) qrRenderButton(buttons[b]);
    var shown = (root || document).getElementsByTagName('qr-show-field');
    for (var f = 0; f < shown.length; ++f) qrRenderShowField(shown[f]);
    var texts = (root || document).getElementsByTagName('qr-show-text');
    for (var x = 0; x < texts.length; ++x) qrRenderShowText(texts[x]);
    var lists = (root || document).getElementsByTagName('qr-copylist');
    for (var k = 0; k < lists.length; ++k) qrRenderCopyList(lists[k]);
}

if (window.angular) {
    angular.module('qrml', [])
        .controller('qrmlcontroller', ['$scope', function ($scope) { $scope.desktop = true; }])
        .directive('qrInput', function () {
            return { restrict: 'E', link: function (scope, element) { qrRenderInput(element[0]); } };
        })
        .directive('qrButton', function () {
            return { restrict: 'E', link: function (scope, element) { qrRenderButton(element[0]); } };
        })
        .directive('qrCopylist', function () {
            return { restrict: 'E', link: function (scope, element) { qrRenderCopyList(element[0]); } };
        });
}
document.addEventListener('DOMContentLoaded', function () { qrRenderPage(document); });
