// The offline sign-in page: the program's answers come in as data-frame
// documents; the form posts the user name and password.
var PrepOfflineLogin = (function () {
    function el(id) { return document.getElementById(id); }
    function show(id) {
        var all = el('errorMessages').children;
        for (var i = 0; i < all.length; ++i) all[i].hidden = all[i].id !== id;
    }
    return {
        receive: function (text) {
            var fields = PageData.fieldsOf(text);
            if (fields.action === 'init') {
                show(fields.reason === 'timeout' ? 'errorTimeout' : '');
                if (fields.forceUsername) {
                    el('username').value = fields.forceUsername;
                    el('username').disabled = true;
                }
            } else if (fields.action === 'signin') {
                show({invalid: 'errorInvalid', expired: 'errorExpired', wait: 'errorWait'}[fields.result] || '');
            }
        },
        submit: function () {
            if (!el('username').value) { show('errorNoUsername'); return false; }
            if (!el('password').value) { show('errorNoPassword'); return false; }
            return true;
        },
        forgot: function () { el('forgotPopup').hidden = false; return false; },
        onCancel: function () { el('closeWindow').submit(); }
    };
})();
