// The refund snapshot page: reads the program's answers (hidden inputs) and
// fills its four views. Every value goes in as text, never as mark-up.
var RefundSnapshot = (function () {
    var frame = null;

    function value(name) {
        var input = frame ? frame.querySelector('input[id="' + name + '"]') : null;
        return input ? input.getAttribute('value') : '';
    }

    function el(id) { return document.getElementById(id); }

    function text(node, content) { node.textContent = content; return node; }

    function make(tag, className, content) {
        var node = document.createElement(tag);
        if (className) node.className = className;
        if (content !== undefined) node.textContent = content;
        return node;
    }

    // An amount without "-" is a refund (green); with "-" an amount owed,
    // shown red without its first "-".
    function amount(node, figure) {
        var owed = figure.indexOf('-') >= 0;
        node.className = owed ? 'negative' : 'positive';
        node.textContent = owed ? figure.replace('-', '') : figure;
        return node;
    }

    function two(n) { return (n < 10 ? '0' : '') + n; }

    function date(seconds) {
        var d = new Date(parseInt(seconds, 10) * 1000);
        var hour = d.getHours() % 12;
        return two(d.getMonth() + 1) + '/' + two(d.getDate()) + '/' + two(d.getFullYear() % 100) + ' ' +
            two(hour === 0 ? 12 : hour) + ':' + two(d.getMinutes()) + ':' + two(d.getSeconds()) + ' ' +
            (d.getHours() >= 12 ? 'PM' : 'AM');
    }

    function changes(list) {
        var block = make('div', 'changes');
        for (var i = 0; i + 1 < list.length; i += 2) {
            if (i > 0) block.appendChild(document.createTextNode(' and '));
            block.appendChild(make('b', '', list[i]));
            var owed = list[i + 1].indexOf('-') >= 0;
            block.appendChild(make('span', 'sr-only', owed ? 'Reduced refund by: ' : 'Increased refund by: '));
            block.appendChild(document.createTextNode(owed ? ' \u2193 ' : ' \u2191 '));
            block.appendChild(amount(make('span'), list[i + 1]));
        }
        return block;
    }

    function event(n) {
        var type = value('event_' + n + '_type');
        var row = make('div', 'event');
        var description = make('div', 'description', value('event_' + n + '_description'));
        description.style.whiteSpace = 'pre-line';
        row.appendChild(description);
        if (type !== 'Initial Refund') row.appendChild(make('div', 'date', date(value('event_' + n + '_time'))));
        if (type !== 'Remove State') {
            var list = [];
            try { list = JSON.parse(value('event_' + n + '_amounts')); } catch (e) { list = []; }
            row.appendChild(changes(list));
        }
        return row;
    }

    function initDataFrame() {
        var modules = parseInt(value('totalModules'), 10) || 0;
        var states = el('stateTiles');
        states.textContent = '';
        for (var k = 0; k < modules; ++k) {
            var name = value('module_' + k + '_name');
            var refund = value('module_' + k + '_refund');
            if (name.toUpperCase() === 'FEDERAL') {
                amount(el('federalRefund'), refund);
                continue;
            }
            var tile = make('div', 'tile');
            tile.appendChild(document.createTextNode(name + ': '));
            tile.appendChild(amount(make('span'), refund));
            var button = make('button', '', 'Summary View');
            button.type = 'button';
            button.onclick = (function (module) { return function () { summary(module); }; })(name);
            tile.appendChild(button);
            states.appendChild(tile);
        }
        el('stateBlock').style.display = states.childNodes.length ? '' : 'none';

        var total = parseInt(value('totalEvents'), 10) || 0;
        var recent = el('recentList'), all = el('allList');
        recent.textContent = '';
        all.textContent = '';
        for (var n = total - 1; n >= 0; --n) {
            if (n >= total - 5) recent.appendChild(event(n));
            all.appendChild(event(n));
        }
        el('noChanges').style.display = total ? 'none' : '';
        el('viewAllLink').style.display = total ? '' : 'none';
    }

    function number(name) {
        return Math.floor(parseFloat(value(name).replace(/[$,]/g, '')) || 0);
    }

    function loadIllustrated() {
        var fields = {illIncome: 'Income', illDeductions: 'Deductions', illTaxable: 'TaxableIncome',
            illTax: 'TaxOnIncome', illCredits: 'NonRefCredits', illOther: 'OtherTaxes', illTotal: 'TotalTaxes',
            illPayments: 'Payments', glanceTaxable: 'TaxableIncome', glanceTotal: 'TotalTaxes'};
        for (var id in fields) text(el(id), value('snapshot_' + fields[id] + '_Value'));
        var refund = value('snapshot_Refund_Value');
        var owed = refund.indexOf('-') >= 0;
        text(el('refundLabel'), owed ? 'Amount Owed' : 'Federal Tax Refund');
        amount(el('glanceRefund'), refund);
        amount(el('illRefund'), refund);
        var income = number('snapshot_Income_Value');
        var percent = income !== 0 ? number('snapshot_Deductions_Value') / income * 100 : 0;
        Dial.draw(el('deductionDial'), Math.floor(percent));
        var taxable = number('snapshot_TaxableIncome_Value');
        var bars = {barTax: 'TaxOnIncome', barCredits: 'NonRefCredits', barOther: 'OtherTaxes'};
        for (var bar in bars) {
            var width = taxable !== 0 ? number('snapshot_' + bars[bar] + '_Value') / taxable * 100 : 0;
            el(bar).style.width = Math.max(0, Math.min(100, width)) + '%';
        }
    }

    function show(view) {
        var views = ['pageMain', 'pageAll', 'pageModule', 'pageIllustrated'];
        for (var i = 0; i < views.length; ++i) el(views[i]).className = 'view' + (views[i] === view ? ' shown' : '');
    }

    function post(formId, field, module) {
        if (field) el(field).value = module;
        el(formId).submit();
    }

    function summary(module) {
        el('summaryList').textContent = '';
        post('moduleForm', 'moduleID', module);
        show('pageModule');
    }

    function illustrated(module) {
        post('illustratedForm', 'illustratedModuleID', module);
        show('pageIllustrated');
    }

    // A new answer of the program for one of the two frames.
    function receive(target, page) {
        var parsed = new DOMParser().parseFromString(page, 'text/html');
        if (target === 'moduleFrame') {
            var list = el('summaryList');
            list.textContent = '';
            var rows = parsed.querySelectorAll('.table-row');
            for (var i = 0; i < rows.length; ++i) list.appendChild(document.importNode(rows[i], true));
            return;
        }
        frame = parsed;
        var action = value('action');
        if (action === 'initDataFrame') initDataFrame();
        else if (action === 'loadIllustrated') loadIllustrated();
    }

    function start() {
        frame = el('dataFrame');
        if (value('action') === 'initDataFrame') initDataFrame();
    }

    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
    else start();

    return {
        show: show,
        summary: summary,
        illustrated: illustrated,
        receive: receive,
        print: function () { window.print(); },
        onClose: function () { el('closeForm').submit(); }
    };
})();
