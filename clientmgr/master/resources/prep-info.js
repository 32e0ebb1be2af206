// The preparer editor's page: the program's answers come in as data-frame
// documents; OK posts the preparer, Cancel the cancel form.
var PrepInfo = (function () {
    function el(id) { return document.getElementById(id); }
    var fill = PageData.fill;
    function showAddress() {
        var own = el('locationID').value === '' || el('locationID').value === '-1';
        var controls = el('ownAddress').querySelectorAll('input, select');
        for (var i = 0; i < controls.length; ++i) controls[i].disabled = !own;
    }
    function start(fields) {
        fill(el('state'), JSON.parse(fields.stateNames || '[""]'), JSON.parse(fields.stateIDs || '[""]'));
        fill(el('country'), JSON.parse(fields.countryNames || '[""]'), JSON.parse(fields.countryIDs || '[""]'));
        var names = JSON.parse(fields.locationNames || '[""]');
        names[0] = 'My own address';
        fill(el('locationID'), names, JSON.parse(fields.locationIDs || '[""]'));
        var controls = el('updatePrep').querySelectorAll('input[id], select[id]');
        for (var i = 0; i < controls.length; ++i) {
            var id = controls[i].id;
            if (id === 'inviteAction' || !(id in fields)) continue;
            if (controls[i].type === 'checkbox') controls[i].checked = fields[id] === '1';
            else controls[i].value = fields[id];
        }
        // A state is kept as its code; its choice reads "NY - New York".
        var options = el('state').options;
        for (var j = 0; j < options.length; ++j)
            if (fields.state && options[j].value === fields.state) el('state').selectedIndex = j;
        if (fields.locationID === '-1') el('locationID').value = '';
        showInvite(fields);
        el('locationID').onchange = showAddress;
        el('updatePrep').onkeydown = okOnEnter;
        showAddress();
    }
    function save() {
        // A state is posted as its choice's text; the program keeps its code.
        el('updatePrep').submit();
    }
    // Enter in a field is OK, as in any dialog (the form has no submit button).
    function okOnEnter(e) {
        var tag = e.target && e.target.tagName;
        if (e.key !== 'Enter' || tag === 'BUTTON' || tag === 'A') return;
        e.preventDefault();
        save();
    }
    // The online practice's invitations: shown for its administrator; the
    // link to one's own account only while neither side is linked.
    function showInvite(fields) {
        if ('showOnlineTabs' in fields) el('frameInvite').style.display = fields.showOnlineTabs === '1' ? '' : 'none';
        if ('canInviteSelf' in fields) el('piInviteSelf').style.display = fields.canInviteSelf === '1' ? '' : 'none';
        if ('inviteSuccess' in fields) {
            var sent = fields.inviteSuccess === '1';
            el('inviteOutcome').textContent = fields.inviteType === 'email'
                ? (sent ? 'The invitation was sent.' : 'The invitation was not sent.')
                : (sent ? 'Your Quorin account is assigned to this preparer.' : 'Your Quorin account was not assigned.');
        }
    }
    function receive(text) {
        var fields = PageData.fieldsOf(text);
        if (fields.action === 'UpdatePrep' && 'inviteSuccess' in fields) showInvite(fields);
        else if (fields.action === 'UpdatePrep' && fields.focus && el(fields.focus)) el(fields.focus).focus();
        else if (fields.action === 'InitDataFrame') start(fields);
    }
    return {
        receive: receive,
        save: save,
        // Stores the preparer, then invites ("self" or "email").
        invite: function (type) {
            el('inviteAction').value = type;
            el('updatePrep').submit();
            el('inviteAction').value = '';
        },
        cancel: function () { el('cancelForm').submit(); }
    };
})();
