// The preparer editor's page: one form in up to four tabs, checked tab by
// tab; the program's answers come in as data-frame documents (the first
// load, a firm location, a save). Finish posts every tab's fields at once.
var PrepInfo = (function () {
    function el(id) { return document.getElementById(id); }
    var fill = PageData.fill;
    var frames = ['framePrepInfo', 'frameEFInfo', 'framePermissions', 'frameInvite'];
    var nyExclusions = [
        ['', ''], ['Attorney', '01'], ['Employee of attorney', '02'], ['CPA', '03'], ['Employee of CPA', '04'],
        ['PA (Public Accountant)', '05'], ['Employee of PA', '06'], ['Enrolled agent', '07'],
        ['Employee of enrolled agent', '08'], ['Volunteer tax preparer', '09'],
        ["Employee of business preparing that business' return", '10']];
    var pinTypes = [
        ['', ''], ['Self-Select PIN', 'Self-Select PIN'], ['Practitioner PIN (Form 8879)', 'Practitioner PIN (Form 8879)']];
    var bankProducts = [['None', ''], ['Republic Bank', 'Republic Bank'], ['River City Bank', 'River City Bank']];
    // An online administrator edits the preparer's rights: each a hidden
    // input the Allow and Deny buttons write into.
    var practiceRights = [
        ['Edit Practice Information', 'PrepUser_Rights_Edit_Practice'],
        ['Edit Preparer Information', 'PrepUser_Rights_Edit_Prep'],
        ['Edit Client Status Options', 'PrepUser_Rights_Edit_Client_Status'],
        ['Change General Filing Settings', 'PrepUser_Rights_Change_Gen_Filing'],
        ['Change Miscellaneous Settings', 'PrepUser_Rights_Change_Misc'],
        ['Change Calculation Settings', 'PrepUser_Rights_Change_Calc'],
        ['Edit Master Forms', 'PrepUser_Rights_Edit_MasterForms']];
    var clientRights = [
        ['Create New Returns', 'PrepUser_Rights_Create'],
        ['Open Existing Returns', 'PrepUser_Rights_Open'],
        ['Delete Existing Returns', 'PrepUser_Rights_Delete'],
        ['Import Client Information', 'PrepUser_Rights_Import'],
        ['Export Client Information', 'PrepUser_Rights_Export'],
        ['Print Client Information', 'PrepUser_Rights_Print'],
        ['E-file/Online Backup Returns', 'PrepUser_Rights_EFile']];
    // A location's reply key, the page field it fills and that field's cache
    // of the last location read. Contact numbers are the preparer's to keep.
    var locationFields = [
        ['name', 'firmName', 'locationName', false], ['ein', 'ein', 'locationEIN', false],
        ['addr1', 'addr1', 'locationAddr1', false], ['addr2', 'addr2', 'locationAddr2', false],
        ['city', 'city', 'locationCity', false], ['state', 'state', 'locationState', false],
        ['zip', 'zip', 'locationZip', false], ['foreignCountry', 'country', 'locationCountry', false],
        ['foreignProvince', 'province', 'locationProvince', false],
        ['foreignPostalCode', 'postalCode', 'locationPostalCode', false],
        ['phone1', 'phone1', 'locationPhone1', true], ['phone2', 'phone2', 'locationPhone2', true],
        ['foreignPhone', 'foreignPhone', 'locationForeignPhone', true], ['fax', 'fax', 'locationFax', true]];
    // Taken from the location while "Use My Practice Information" is ticked.
    var addressFields = ['firmName', 'ein', 'addr1', 'addr2', 'city', 'state', 'zip', 'country', 'province', 'postalCode'];
    var kPtinText = 'The Preparer\'s Tax Identification Number (PTIN) must be an 8-digit number, preceded by a "P" or ' +
        'an "S". It should be formatted as:\r\n\r\n"P########" OR "S########"\r\n\r\n' +
        'Please double-check the PTIN that has been entered.';

    var wizard = false;
    var online = false;
    var isOwner = false;
    var isCurrentPrep = false;
    var defaultLocation = '-1';
    var current = 'framePrepInfo';

    function list(fields, name) { try { return JSON.parse(fields[name] || '[""]'); } catch (e) { return ['']; } }
    function fillPairs(select, pairs) {
        fill(select, pairs.map(function (p) { return p[0]; }), pairs.map(function (p) { return p[1]; }));
    }
    // The option of that value, else the empty value.
    function choose(select, value) {
        for (var i = 0; i < select.options.length; ++i)
            if (select.options[i].value === value) { select.selectedIndex = i; return; }
        select.value = '';
    }
    // Nine digits of an SSN or EIN take their dashes as the field is left.
    function formatNumber(input) {
        var digits = input.value.replace(/[\s-]/g, '');
        if (!/^[0-9]{9}$/.test(digits)) return;
        input.value = input.getAttribute('data-type') === 'SSN'
            ? digits.substr(0, 3) + '-' + digits.substr(3, 2) + '-' + digits.substr(5)
            : digits.substr(0, 2) + '-' + digits.substr(2);
    }
    function formatNumbersOnBlur(form) {
        var numbers = form.querySelectorAll('input[data-type=SSN], input[data-type=EIN]');
        for (var i = 0; i < numbers.length; ++i) {
            if (!numbers[i].getAttribute('data-formats')) {
                numbers[i].setAttribute('data-formats', '1');
                numbers[i].addEventListener('blur', function () { formatNumber(this); }, false);
            }
            formatNumber(numbers[i]);
        }
    }
    function setField(input, value) {
        if (input.tagName === 'SELECT') choose(input, value);
        else input.value = value;
    }

    function radioButton(right, value, caption) {
        var label = document.createElement('label');
        var radio = document.createElement('input');
        radio.type = 'radio';
        radio.name = right + '_Radio';
        radio.value = value;
        radio.setAttribute('data-settings', right);
        radio.onclick = function () { el(right).value = value; };
        label.appendChild(radio);
        label.appendChild(document.createTextNode(caption));
        return label;
    }
    function addRights(container, rights) {
        for (var i = 0; i < rights.length; ++i) {
            var row = document.createElement('div');
            row.className = 'pi-field';
            var caption = document.createElement('span');
            caption.className = 'pi-right';
            caption.textContent = rights[i][0];
            var hidden = document.createElement('input');
            hidden.type = 'hidden';
            hidden.id = hidden.name = rights[i][1];
            hidden.value = '1';
            row.appendChild(caption);
            row.appendChild(hidden);
            row.appendChild(radioButton(rights[i][1], '1', 'Allow'));
            row.appendChild(radioButton(rights[i][1], '0', 'Deny'));
            container.appendChild(row);
        }
    }
    function rightsRadios() { return el('Container_StdPermissions').querySelectorAll('input[type=radio]'); }
    // A ticked administrator box allows every right; the rights are then
    // not posted. The practice owner and the user himself stay administrators.
    function onChangeAdmin(warn) {
        var box = el('PrepUser_Rights_Admin');
        if (warn && !box.checked && (isOwner || isCurrentPrep)) {
            box.checked = true;
            alert(isOwner ? 'You cannot remove Admin permissions from the Practice Owner.'
                          : 'You cannot remove Admin permissions from yourself.');
            return;
        }
        var section = el('Container_StdPermissions');
        var radios = rightsRadios();
        if (box.checked) {
            for (var i = 0; i < radios.length; ++i) {
                radios[i].checked = radios[i].value === '1';
                el(radios[i].getAttribute('data-settings')).value = '1';
            }
            el('PrepUser_Rights_View_Client_List').value = 'Entire Practice';
        }
        section.className = box.checked ? 'disabled-section' : '';
        var inputs = section.querySelectorAll('input, select');
        for (var j = 0; j < inputs.length; ++j) inputs[j].disabled = box.checked;
    }
    // The invitation screen the program's answer calls for; none of its
    // keys leaves the screen as it is.
    function showInviteScreen(fields) {
        var screen = null;
        if (fields.inviteSuccess === '1') screen = fields.inviteType === 'self' ? 'invite_SuccessSelf' : 'invite_SuccessEmail';
        else if (fields.isAssigned === '1') screen = 'invite_Assigned';
        else if (fields.isInvited === '1') screen = 'invite_AlreadySent';
        else if (fields.hasCurrentPrep === '1') screen = 'invite_Default';
        else if (fields.hasCurrentPrep === '0') screen = 'invite_NeedSelf';
        if (screen === null) return;
        var screens = el('frameInvite').querySelectorAll('.pi-invite');
        for (var i = 0; i < screens.length; ++i) screens[i].style.display = screens[i].id === screen ? 'block' : 'none';
    }
    function onlineSettings(fields) {
        if (!online) return;
        if ('PrepUser_Rights_SuperAdmin' in fields) {
            isOwner = fields.PrepUser_Rights_SuperAdmin === '1';
            if (isOwner) el('PrepUser_Rights_Admin').checked = true;
        }
        if ('isCurrentPrep' in fields) isCurrentPrep = fields.isCurrentPrep === '1';
        showInviteScreen(fields);
    }

    // The tabs this page shows, in order.
    function shownFrames() { return online ? frames : frames.slice(0, 2); }
    // Shows a tab without checking the one that was shown.
    function display(id) {
        var shown = shownFrames();
        if (shown.indexOf(id) < 0) id = shown[0];
        current = id;
        for (var i = 0; i < frames.length; ++i) {
            el(frames[i]).style.display = frames[i] === id ? 'block' : 'none';
            el('show_' + frames[i]).className = frames[i] === id ? 'active' : '';
        }
        var index = shown.indexOf(id);
        var last = index === shown.length - 1;
        el('backStep').textContent = String(index);
        el('continueStep').textContent = String(index + 2);
        el('btnOk').style.display = !wizard || last ? '' : 'none';
        el('btnContinue').style.display = wizard && !last ? '' : 'none';
        el('btnBack').style.display = wizard && index > 0 ? '' : 'none';
    }
    // A tab the user moves to opens with the keyboard on its first input.
    function focusFirst(frame) {
        var first = el(frame).querySelector('input:not([type=hidden]):not([disabled]), select:not([disabled]), textarea:not([disabled])');
        if (!first) return;
        first.focus();
        if (first.select && first.tagName === 'INPUT') first.select();
    }
    function showFrame(id) {
        if (id !== current && !validateFrame(current)) return false;
        var moved = id !== current;
        display(id);
        if (moved) focusFirst(current);
        return true;
    }
    function step(by) {
        var shown = shownFrames();
        var index = Math.min(Math.max(shown.indexOf(current) + by, 0), shown.length - 1);
        showFrame(shown[index]);
    }

    // A refusal shows the field's tab and puts the cursor in the field.
    function refuse(frame, id, text) {
        alert(text);
        display(frame);
        el(id).focus();
        if (el(id).select) el(id).select();
        return false;
    }
    function validateFrame(frame) {
        // Each input in page order: its characters, then its data type.
        var inputs = el(frame).querySelectorAll('input, textarea');
        for (var i = 0; i < inputs.length; ++i) {
            var input = inputs[i];
            if (input.disabled || !PageFields.typed(input)) continue;
            if (/[^\u0000-\u0080]/.test(input.value))
                return refuse(frame, input.id, 'One or more invalid characters have been entered into this field');
            var problem = PageFields.problem(input);
            if (problem !== '') return refuse(frame, input.id, problem);
        }
        if (frame === 'framePrepInfo') {
            if (el('fName').value === '' || el('lName').value === '')
                return refuse(frame, 'fName', 'You must enter a first and last name for the Preparer.');
            var ptin = el('ptin').value.toUpperCase();
            el('ptin').value = ptin;
            if (ptin !== '' && !/^[PS][0-9]{8}$/.test(ptin)) return refuse(frame, 'ptin', kPtinText);
            if (ptin === '' && el('showPTINWarning').value === '1') {
                // Said once: the program keeps the "0" with the preparer.
                alert('For 2016 a PTIN will be required to file');
                el('showPTINWarning').value = '0';
            }
        } else if (frame === 'frameEFInfo') {
            var efin = el('efin').value;
            if (efin !== '' && !/^[0-9]{6}$/.test(efin))
                return refuse(frame, 'efin', 'The Electronic Filing Identification Number (EFIN) must be a 6-digit ' +
                                             'number. Please double-check the EFIN that has been entered.');
            var rbin = el('rbin').value;
            if (rbin !== '' && rbin.length !== 8)
                return refuse(frame, 'rbin', 'The Republic Bank Identification Number (RBIN) must be 8 characters in length');
        }
        return true;
    }

    function updateAddress() {
        var fromLocation = el('locationID').checked;
        for (var i = 0; i < addressFields.length; ++i) el(addressFields[i]).disabled = fromLocation;
    }
    function askLocation(id) {
        el('GetLocation_ID').value = id;
        el('getLocation').submit();
    }
    // Ticked: the firm's first location; the program answers with its fields.
    function onChangeLocation() {
        var box = el('locationID');
        box.value = box.checked ? defaultLocation : '-1';
        // A practice without a location has nothing to use.
        if (box.value === '-1') box.checked = false;
        updateAddress();
        if (box.value !== '-1') askLocation(box.value);
    }
    function onLocation(fields) {
        var id = fields.id || '-1';
        if (id !== '-1') {
            for (var i = 0; i < locationFields.length; ++i) {
                var field = el(locationFields[i][1]);
                var cache = el(locationFields[i][2]);
                var value = fields[locationFields[i][0]] || '';
                if (!locationFields[i][3] || field.value === '' || field.value === cache.value) setField(field, value);
                cache.value = value;
            }
        }
        el('locationID').value = id;
        el('locationID').checked = id !== '-1';
        updateAddress();
    }
    function onChangeForeignAddress() {
        var shown = el('foreign_address').checked;
        if (typeof jQuery !== 'undefined') {
            if (shown) jQuery('#foreignAddressRow, #foreignPhoneRow').slideDown('fast');
            else jQuery('#foreignAddressRow, #foreignPhoneRow').slideUp('fast');
        } else {
            el('foreignAddressRow').style.display = el('foreignPhoneRow').style.display = shown ? 'block' : 'none';
        }
    }

    function start(fields) {
        wizard = fields.isNewPrep === 'true' || fields.reviewed !== 'true';
        online = fields.showOnlineTabs === '1';
        el('show_framePermissions').style.display = el('show_frameInvite').style.display = online ? '' : 'none';
        el('piTabs').className = online ? 'nav nav-tabs' : 'nav nav-tabs hideOnlineTabs';
        if (!el('rightsPractice').firstChild) {
            addRights(el('rightsPractice'), practiceRights);
            addRights(el('rightsClients'), clientRights);
        }
        PageFields.attach(el('theForm'));
        fill(el('state'), list(fields, 'stateNames'), list(fields, 'stateIDs'));
        fill(el('country'), list(fields, 'countryNames'), list(fields, 'countryIDs'));
        fillPairs(el('NYExclusion'), nyExclusions);
        fillPairs(el('pinType'), pinTypes);
        fillPairs(el('bankProduct'), bankProducts);
        var viewChoices = list(fields, 'PrepUser_Rights_View_Client_Lists').slice(1);
        fill(el('PrepUser_Rights_View_Client_List'), viewChoices, viewChoices);
        var locationIds = list(fields, 'locationIDs');
        locationIds[0] = '-1';
        defaultLocation = locationIds.length > 1 ? locationIds[1] : '-1';

        var form = el('theForm');
        for (var name in fields) {
            if (name === 'action' || !Object.prototype.hasOwnProperty.call(fields, name)) continue;
            var input = form.elements.namedItem(name);
            if (input && input.tagName) setField(input, fields[name]);
        }
        formatNumbersOnBlur(form);
        ['PrepUser_Rights_Admin', 'irsDiscuss'].forEach(function (id) {
            el(id).checked = el(id).value === '1';
            el(id).value = '1';
        });
        var radios = rightsRadios();
        for (var r = 0; r < radios.length; ++r)
            radios[r].checked = radios[r].value === el(radios[r].getAttribute('data-settings')).value;
        if (fields.isNewPrep !== 'true' && el('locationID').value !== '-1') {
            // The stored location answers for the address; the preparer's
            // own numbers stay unless empty.
            el('locationID').checked = true;
            askLocation(el('locationID').value);
        }
        updateAddress();
        el('foreignAddressRow').style.display = el('foreignPhoneRow').style.display = 'none';
        onlineSettings(fields);
        if (online) onChangeAdmin(false);
        if (typeof jQuery !== 'undefined' && jQuery.fn.popover)
            jQuery('[data-toggle="popover"]').popover({trigger: 'focus', placement: 'auto right'});
        form.onkeydown = okOnEnter;
        display(fields.initialFrame || 'framePrepInfo');
        if (current === 'framePrepInfo') el('fName').focus();
    }

    // Both tabs of fields are checked, the rights written, then one post.
    function onOk(inviteAction) {
        if (!validateFrame('framePrepInfo') || !validateFrame('frameEFInfo')) return;
        var radios = rightsRadios();
        for (var i = 0; i < radios.length; ++i)
            if (radios[i].checked) el(radios[i].getAttribute('data-settings')).value = radios[i].value;
        el('inviteAction').value = inviteAction;
        el('theForm').submit();
        el('inviteAction').value = '';
    }
    // Enter in a field is Finish, as in any dialog (the form has no submit button).
    function okOnEnter(e) {
        var tag = e.target && e.target.tagName;
        if (e.key !== 'Enter' || tag === 'BUTTON' || tag === 'A') return;
        e.preventDefault();
        onOk('');
    }
    // The outcome of an invitation the program could not make.
    function showInviteFailure(fields) {
        el('inviteOutcome').textContent = fields.inviteSuccess !== '0' ? ''
            : fields.inviteType === 'email' ? 'The invitation was not sent.' : 'Your Quorin account was not assigned.';
    }
    function onSaved(fields) {
        onlineSettings(fields);
        showInviteFailure(fields);
        var field = fields.focus ? el(fields.focus) : null;
        if (!field) return;
        for (var i = 0; i < frames.length; ++i)
            if (el(frames[i]).contains(field)) display(frames[i]);
        field.focus();
        if (field.select) field.select();
    }
    function receive(text) {
        var fields = PageData.fieldsOf(text);
        if (fields.action === 'UpdatePrep') onSaved(fields);
        else if (fields.action === 'GetLocation') onLocation(fields);
        else if (fields.action === 'InitDataFrame') start(fields);
    }
    return {
        receive: receive,
        showFrame: showFrame,
        next: function () { step(1); },
        back: function () { step(-1); },
        current: function () { return current; },
        onOk: onOk,
        save: function () { onOk(''); },
        // Stores the preparer, then invites ("self" or "email").
        invite: onOk,
        onChangeAdmin: onChangeAdmin,
        onChangeLocation: onChangeLocation,
        onChangeForeignAddress: onChangeForeignAddress,
        cancel: function () { el('closeWindow').submit(); }
    };
})();
