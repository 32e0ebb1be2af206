// The no-connection page: Refresh tests the service again, Work Offline
// goes on to the offline sign-in when credentials are kept.
var PrepNoConnection = (function () {
    function el(id) { return document.getElementById(id); }
    return {
        receive: function (text) {
            var fields = PageData.fieldsOf(text);
            el('pageLoading').hidden = true;
            el('pageFailed').hidden = false;
            if (fields.action === 'Init') {
                var none = fields.hasCredentials === '0';
                el('msgOfflineMode').hidden = none;
                el('msgNoCredentials').hidden = !none;
                el('btnOffline').disabled = none;
            }
        },
        refresh: function () {
            el('pageLoading').hidden = false;
            el('pageFailed').hidden = true;
            setTimeout(function () { el('doRefresh').submit(); }, 10);
        },
        offline: function () { setTimeout(function () { el('doOffline').submit(); }, 10); },
        cancel: function () { el('closeWindow').submit(); }
    };
})();
