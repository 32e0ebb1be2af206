// The e-file wizard's page: the program hands in each data frame; the
// preparer page is checked field by field before it is posted.
var PrepEFileWizard = (function () {
    function el(id) { return document.getElementById(id); }
    function showPage(id) {
        ['framePrepInfo', 'frameEFINVerification'].forEach(function (p) { el(p).style.display = p === id ? 'block' : 'none'; });
    }
    function check(input) {
        var v = input.value;
        if (v === '') return true;
        switch (input.getAttribute('data-type')) {
        case 'PTIN':
            v = v.charAt(0).toUpperCase() + v.substr(1);
            if (!/^[PS][0-9]{8}$/.test(v)) { alert('Please enter a valid PTIN (P########) or SIDN (S########).'); return false; }
            input.value = v;
            return true;
        case 'SSN':
            var digits = v.replace(/-/g, '');
            if (!/^[0-9]{9}$/.test(digits)) { alert('Please enter a SSN as ###-##-####.'); return false; }
            input.value = digits.substr(0, 3) + '-' + digits.substr(3, 2) + '-' + digits.substr(5);
            return true;
        case 'NUMERICONLY': return /^[0-9]*$/.test(v);
        case 'NONNUMERIC': return !/[0-9]/.test(v);
        default: return true;
        }
    }
    function receive(text) {
        var f = PageData.fieldsOf(text);
        if (f.action === 'LoadPrepInfo') {
            ['PracticeID', 'FirstName', 'MiddleInitial', 'LastName', 'EFIN', 'PTIN', 'SSN'].forEach(function (id) {
                el(id).value = f[id] || '';
            });
            el('PracticeID').readOnly = f.PrepOnline === '1';
            showPage('framePrepInfo');
        } else if (f.action === 'LoadEFINVerification') {
            el('verification_EFIN').textContent = f.verification_EFIN || '';
            var status = (f.verification_Status || '').toLowerCase();
            el('status-rejected').style.display = status === 'rejected' ? 'block' : 'none';
            el('status-removed').style.display = status === 'removed' ? 'block' : 'none';
            el('status-not-verified').style.display = status !== 'rejected' && status !== 'removed' ? 'block' : 'none';
            showPage('frameEFINVerification');
        }
    }
    return {
        receive: receive,
        onPrepInfo: function () {
            var inputs = el('PrepInfo').querySelectorAll('input[data-type]');
            for (var i = 0; i < inputs.length; ++i) {
                if (!check(inputs[i])) { inputs[i].focus(); return; }
            }
            el('PrepInfo').submit();
        },
        onEFINVerification: function () { el('EFINVerification').submit(); },
        onBackToPrepInfo: function () { showPage('framePrepInfo'); },
        onCancel: function () { el('closeWindow').submit(); }
    };
})();
