// The Directories tab: six folders, each chosen with the folder picker or
// put back to its default; the program moves the practice's files when the
// client data folder changes.
var MasterPrefsDirectories = (function () {
    function el(id) { return document.getElementById(id); }
    var names = ['Directory_ClientData', 'Directory_PDF', 'Directory_Logs', 'Directory_Backup', 'Directory_EFiles', 'Directory_Temp'];
    function show(name) { el(name + '_Display').value = el(name).value; }
    function onData(fields) {
        if (!wired) wire();
        if (fields.action !== 'InitDataFrame') return;
        var online = fields.isPrepOnline === '1';
        if (online) {
            el('Directory_ClientData_Label').textContent = 'Local Data Directory';
            el('group_Directory_Backup').style.display = 'none';
            // Not shown, so not stored.
            el('Directory_Backup').disabled = true;
        }
        var inputs = el('updateSettings_directories').querySelectorAll('input[type=hidden][id]');
        for (var i = 0; i < inputs.length; ++i)
            if (inputs[i].id in fields) inputs[i].value = fields[inputs[i].id];
        names.forEach(show);
    }
    // The script runs before the page's body: its buttons are wired with the first answer,
    // which comes once the body is there.
    var wired = false;
    function wire() {
        wired = true;
        var buttons = el('updateSettings_directories').querySelectorAll('button[data-directory]');
        for (var i = 0; i < buttons.length; ++i)
            buttons[i].onclick = function () {
                var name = this.getAttribute('data-directory');
                var chosen = window.external.CTB_BrowseDirectory(el(name).value, this.getAttribute('data-title'));
                if (!chosen) return;
                // Folders keep their letter case: the file system tells case apart.
                el(name).value = /[\/\\]$/.test(chosen) ? chosen : chosen + '/';
                show(name);
            };
        var links = el('updateSettings_directories').querySelectorAll('a[data-restore]');
        for (var j = 0; j < links.length; ++j)
            links[j].onclick = function (event) {
                event.preventDefault();
                var name = this.getAttribute('data-restore');
                el(name).value = el(name + '_Default').value;
                show(name);
            };
    }
    var tab = {
        onData: onData,
        validateCurrentTab: function () { return true; },
        saveMasterPrefs: function () { el('updateSettings_directories').submit(); }
    };
    MasterPrefs.register(4, tab);
    return tab;
})();
