// The Security tab: the protection type, the program password (never sent
// back by the program, only whether one is set) and the local users.
var MasterPrefsSecurity = (function () {
    var users = [];
    var editing = null;      // the row of the user dialog; isNew for Add
    var isCurrentUser = false;
    function el(id) { return document.getElementById(id); }
    function rightFields() { return el('Container_StdPermissions').querySelectorAll('input[type=hidden]'); }
    function radiosOf(field) { return document.getElementsByName(field + '_Radio'); }

    function isStrong(text) {
        var kinds = 0;
        if (/[0-9]/.test(text)) ++kinds;
        if (/[a-z]/.test(text)) ++kinds;
        if (/[A-Z]/.test(text)) ++kinds;
        if (/[^0-9a-zA-Z]/.test(text)) ++kinds;
        return kinds >= 3;
    }
    // The checks of a typed password and its confirmation; true to take it.
    function passwordAccepted(typed, confirmation) {
        if (typed !== confirmation) { alert("Your passwords don't match."); return false; }
        if (typed.length < 4) { alert('Your password must be at least 4 characters long.'); return false; }
        if (!isStrong(typed) && !confirm('A stronger password is recommended. A strong password contains 3 of the following: a lower case letter, an upper case letter, a digit, and a special character. Continue anyway?'))
            return false;
        return true;
    }

    function showType(type) {
        el('Container_ProgramPassword').style.display = type === '1' ? '' : 'none';
        el('Container_List_Users').style.display = type === '2' ? '' : 'none';
    }
    function chooseType(type) {
        el('SecurityType').value = type;
        var radios = document.getElementsByName('SecurityTypeRadio');
        for (var i = 0; i < radios.length; ++i) radios[i].checked = radios[i].value === type;
        showType(type);
    }
    function changePassword() {
        var typed = el('programPassword_New').value;
        if (typed === '') { alert('Please enter a password.'); return false; }
        if (!passwordAccepted(typed, el('programPassword_Confirm').value)) return false;
        el('programPassword').value = typed;
        el('hasProgramPassword').value = '1';
        var notice = el('programPassword_Alert');
        notice.className = 'mp-success';
        notice.textContent = 'Your password has been changed successfully.';
        notice.style.display = '';
        el('programPassword_New').value = '';
        el('programPassword_Confirm').value = '';
        return true;
    }

    var link = PageData.link;
    function draw() {
        var body = el('List_Users').tBodies[0];
        body.innerHTML = '';
        users.forEach(function (row) {
            var tr = body.insertRow();
            row.cell = tr.insertCell();
            row.cell.textContent = row.name;
            tr.insertCell().appendChild(link('Edit', function () { edit(row); }));
            tr.insertCell().appendChild(link('Delete', function () { remove(row); }));
        });
    }
    function getUser(name, remove) {
        el('GetUser_ID').value = name;
        el('GetUser_Delete').value = remove ? '1' : '0';
        el('getUserProps').submit();
    }
    function edit(row) {
        editing = row;
        // The program's answer fills the dialog; until then it is not ready.
        el('modal_userProps').setAttribute('data-ready', '0');
        getUser(row.name, false);
        el('PrepUser_Username').value = row.name;
        el('PrepUser_Username').disabled = !row.isNew;
        el('modal_userProps').style.display = 'block';
    }
    function remove(row) {
        alert('Delete user?');
        if (!confirm('Are you sure you want to delete "' + row.name + '"?')) return;
        getUser(row.name, true);
        users.splice(users.indexOf(row), 1);
        draw();
    }
    function setStandardBlock(enabled) {
        var radios = el('Container_StdPermissions').querySelectorAll('input[type=radio]');
        for (var i = 0; i < radios.length; ++i) radios[i].disabled = !enabled;
        el('Container_StdPermissions').className = enabled ? 'mp-list' : 'mp-list disabled-section';
    }
    function clickRadios() {
        var fields = rightFields();
        for (var i = 0; i < fields.length; ++i) {
            var radios = radiosOf(fields[i].id);
            for (var j = 0; j < radios.length; ++j) radios[j].checked = radios[j].value === fields[i].value;
        }
    }
    // An administrator holds every right: the standard block shows them all
    // allowed and cannot be changed.
    function applyAdmin(byUser) {
        var box = el('PrepUser_Rights_Admin');
        if (byUser && isCurrentUser && !box.checked) {
            box.checked = true;
            alert('You cannot remove Admin permissions from yourself.');
        }
        if (box.checked) {
            var fields = rightFields();
            for (var i = 0; i < fields.length; ++i) fields[i].value = '1';
            clickRadios();
        }
        setStandardBlock(!box.checked);
    }
    function closeDialog() {
        el('userPassword_New').value = '';
        el('userPassword_Confirm').value = '';
        el('modal_userProps').style.display = 'none';
        editing = null;
    }
    function saveUser() {
        var name = el('PrepUser_Username').value;
        if (name === '') { alert('You must enter a username.'); return; }
        if (editing.isNew && users.some(function (row) { return row !== editing && row.name === name; })) {
            alert('User ' + name + ' already exists.');
            return;
        }
        var typed = el('userPassword_New').value;
        if (typed !== '') {
            if (!passwordAccepted(typed, el('userPassword_Confirm').value)) return;
            el('PrepUser_Password').value = typed;
            el('PrepUser_HasPassword').value = '1';
        }
        if (el('PrepUser_HasPassword').value !== '1') { alert('You must enter a password.'); return; }
        el('PrepUser_Username').disabled = false;
        var box = el('PrepUser_Rights_Admin');
        var ticked = box.checked;
        box.value = ticked ? '1' : '0';
        box.checked = true;
        var radios = el('Container_StdPermissions').querySelectorAll('input[type=radio]');
        for (var i = 0; i < radios.length; ++i) radios[i].disabled = true;
        el('updateUser').submit();
        box.checked = ticked;
        box.value = '1';
        el('PrepUser_Password').value = '';
        editing.name = name;
        editing.isNew = false;
        draw();
        MasterPrefs.updatePermissions();
        closeDialog();
    }
    function cancelUser() {
        if (editing && editing.isNew) users.splice(users.indexOf(editing), 1);
        draw();
        closeDialog();
    }

    function onData(fields) {
        if (!wired) wire();
        if (fields.action === 'InitDataFrame') {
            ['SecurityType', 'hasProgramPassword'].forEach(function (id) { if (id in fields) el(id).value = fields[id]; });
            if ('AdminExists' in fields) el('AdminExists').value = fields.AdminExists;
            if ('UserList' in fields) {
                users = JSON.parse(fields.UserList || '[]').map(function (name) { return { name: name, isNew: false }; });
                draw();
            }
            chooseType(fields.SecurityType || '0');
            el('programPassword_Alert').style.display = el('hasProgramPassword').value === '1' ? 'none' : '';
        } else if (fields.action === 'GetUser' && editing) {
            setStandardBlock(true);
            var form = el('updateUser').querySelectorAll('input[id]');
            for (var i = 0; i < form.length; ++i) {
                var id = form[i].id;
                if (!(id in fields) || form[i].type === 'radio' || id === 'PrepUser_Username') continue;
                if (form[i].type === 'checkbox') form[i].checked = fields[id] === '1';
                else form[i].value = fields[id];
            }
            el('PrepUser_Password').value = '';
            clickRadios();
            isCurrentUser = fields.isCurrentUser === '1';
            applyAdmin(false);
            el('userPassword_Alert').style.display = fields.PrepUser_HasPassword === '1' ? 'none' : '';
            el('modal_userProps').setAttribute('data-ready', '1');
        } else if (fields.action === 'UpdateUser') {
            if ('AdminExists' in fields) el('AdminExists').value = fields.AdminExists;
        }
    }
    function validateCurrentTab() {
        var type = el('SecurityType').value;
        if (type === '1' && el('programPassword_New').value !== '' &&
            confirm('You entered a new program password but didn\'t click "Change Password". Do you want to change the program password?'))
            return changePassword();
        if (type === '1' && el('hasProgramPassword').value !== '1') {
            el('programPassword_New').focus();
            alert('You selected Program-level protection but no password has been entered.');
            return false;
        }
        if (type === '2' && users.length === 0) {
            alert('You selected User-level protection but no users have been created.');
            return false;
        }
        if (type === '2' && el('AdminExists').value !== '1') {
            alert('You selected User-level protection but no users have been given Admin permissions.');
            return false;
        }
        return true;
    }
    function saveMasterPrefs() {
        el('UserList').value = JSON.stringify(users.map(function (row) { return row.name; }));
        el('updateSettings_security').submit();
        // A password travels once: it is the program's from now on.
        el('programPassword').value = '';
    }

    // The script runs before the page's body: its controls are wired with the first answer,
    // which comes once the body is there.
    var wired = false;
    function wire() {
        wired = true;
        var radios = document.getElementsByName('SecurityTypeRadio');
        for (var i = 0; i < radios.length; ++i)
            radios[i].onclick = function () { el('SecurityType').value = this.value; showType(this.value); };
        el('btnChangePassword').onclick = changePassword;
        el('btnViewLogs').onclick = function () { el('viewLogs').submit(); };
        el('addUser').onclick = function (event) {
            event.preventDefault();
            var row = { name: '', isNew: true };
            users.push(row);
            edit(row);
        };
        el('PrepUser_Rights_Admin').onchange = function () { applyAdmin(true); };
        el('btnEditUserOK').onclick = saveUser;
        el('btnEditUserCancel').onclick = cancelUser;
        var fields = rightFields();
        for (var k = 0; k < fields.length; ++k) {
            var pair = radiosOf(fields[k].id);
            for (var j = 0; j < pair.length; ++j)
                pair[j].onclick = (function (field) { return function () { field.value = this.value; }; })(fields[k]);
        }
    }
    var tab = { onData: onData, validateCurrentTab: validateCurrentTab, saveMasterPrefs: saveMasterPrefs };
    MasterPrefs.register(3, tab);
    return tab;
})();
