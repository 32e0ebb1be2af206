// Review Master Forms: the program hands in its data frame (which master
// forms exist and which need a look) when the page starts and after every
// post; a click on a form posts the hidden form, which opens the master
// forms sheet on that form; Close posts "close".
if (window.top) window.top.browserNavigationDialog = false;
var ReviewMasterForms = (function () {
    var types = [
        {name: '990', forms: ['ChargeByForm', 'BillingInvoice', 'InstructionLetter']},
        {name: '1040', forms: ['ChargeByForm', 'BillingInvoice', 'InstructionLetter']},
        {name: '1041', forms: ['ChargeByForm', 'BillingInvoice', 'InstructionLetter', 'ScheduleK1Letter']},
        {name: '1065', forms: ['ChargeByForm', 'BillingInvoice', 'InstructionLetter', 'ScheduleK1Letter']},
        {name: '1120', forms: ['ChargeByForm', 'BillingInvoice', 'InstructionLetter']},
        {name: '1120S', forms: ['ChargeByForm', 'BillingInvoice', 'InstructionLetter', 'ScheduleK1Letter']}
    ];
    var loaded = {body: false, dataframe: false};
    var dataFrame = '';
    var readOnce = false;
    function el(id) { return document.getElementById(id); }
    function fieldsOf(text) {
        var parsed = new DOMParser().parseFromString(text, 'text/html');
        var fields = {};
        var inputs = parsed.getElementsByTagName('input');
        for (var i = 0; i < inputs.length; ++i) fields[inputs[i].id] = inputs[i].value;
        return fields;
    }
    function read() {
        var fields = fieldsOf(dataFrame);
        var notice = false;
        types.forEach(function (type) {
            var box = el('Expand' + type.name);
            var group = el('Forms' + type.name);
            if (fields['Exists_' + type.name] !== '1') {
                box.style.display = 'none';
                group.classList.remove('shown');
                return;
            }
            box.style.display = '';
            box.classList.add('complete');
            type.forms.forEach(function (form) {
                var item = group.querySelector('.FormsItem_' + form);
                if (!item) return;
                item.classList.remove('needsReview', 'complete');
                var suffix = type.name + '_' + form;
                if (fields['FormReview_' + suffix] === '1') {
                    item.classList.add('needsReview');
                    box.classList.remove('complete');
                    notice = true;
                } else if (fields['FormExists_' + suffix] === '1') {
                    item.classList.add('complete');
                } else {
                    box.classList.remove('complete');
                }
            });
        });
        el('needsAttention').style.display = notice ? '' : 'none';
        if (!readOnce) {
            readOnce = true;
            expandFormsGroup('');
            keyboardReachable(document);
        }
    }
    // The forms and their groups are chosen by click: Tab reaches them too,
    // and Enter or Space chooses.
    function keyboardReachable(root) {
        var clickable = root.querySelectorAll('[onclick]');
        for (var i = 0; i < clickable.length; ++i) {
            var e = clickable[i];
            if (/^(A|BUTTON|INPUT|SELECT|TEXTAREA|LABEL)$/.test(e.tagName) || e.hasAttribute('tabindex')) continue;
            e.tabIndex = 0;
            e.setAttribute('role', 'button');
            e.addEventListener('keydown', function (event) {
                if (event.key !== 'Enter' && event.key !== ' ') return;
                event.preventDefault();
                this.click();
            });
        }
    }
    function expandFormsGroup(name) {
        types.forEach(function (type) {
            var open = type.name === name;
            el('Expand' + type.name).classList.toggle('active', open);
            el('Forms' + type.name).classList.toggle('shown', open);
        });
    }
    function submit(type) {
        el('submitType').value = type;
        el('doReviewMasterForms').submit();
    }
    return {
        // The body's load ("body") or a data frame's arrival ("dataframe");
        // the forms are read once both are there.
        init: function (part) {
            loaded[part] = true;
            if (loaded.body && loaded.dataframe) read();
        },
        start: function (text) { dataFrame = text; },
        receive: function (text) {
            dataFrame = text;
            this.init('dataframe');
        },
        expandFormsGroup: expandFormsGroup,
        openMasterForm: function (form, type) {
            el('formSelection').value = form;
            el('productTypeSelection').value = type;
            submit('showMasterForm');
        },
        doNotShowAgain: function (box) {
            el('doNotShowAgainSelection').value = box.checked ? 'true' : 'false';
        },
        onClose: function () { submit('close'); }
    };
})();
