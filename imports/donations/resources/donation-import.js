// The donation import's sign-in page: the program hands in whether the
// return holds an earlier import and the tax year; the form posts the
// account and the overwrite choice, and the program answers through
// showDAImportResults.
var DonationImport = (function () {
    var taxYear = '';
    function el(id) { return document.getElementById(id); }
    function error(id) {
        el('errorNoUsername').hidden = id !== 'errorNoUsername';
        el('errorNoPassword').hidden = id !== 'errorNoPassword';
    }
    return {
        start: function (text) {
            var fields = PageData.fieldsOf(text);
            taxYear = fields.taxYear || '';
            el('priorImport').hidden = fields.priorImport !== '1';
            el('notAvailable').hidden = fields.enabled !== '0';
            el('importArea').hidden = fields.enabled === '0';
        },
        submit: function () {
            if (!el('signIn_user_id').value) { error('errorNoUsername'); return false; }
            if (!el('signIn_user_password').value) { error('errorNoPassword'); return false; }
            error('');
            el('overwrite').value = el('priorImport').hidden ? 'false' : (el('overwriteReplace').checked ? '1' : '0');
            el('importMessage').hidden = true;
            return true;
        },
        message: function (result) {
            if (result === 'SUCCESS')
                return 'Congratulations, you have successfully imported your ' + taxYear +
                       ' Donation Events. Please review your data carefully.';
            if (result === 'SUCCESS 45')
                return "You've reached the maximum number of donations. Only the first 45 donations will be imported into your return. " +
                       "Please ensure your donations are listed by donation event, not individual item. " +
                       "You may either edit what's currently been imported into your return or fix the events in your donation account and re-import. " +
                       'Cash donations are not subject to the 45 event limit and have been imported. \n\n' +
                       'Example: On 9/1, you donated clothing and books to Goodwill. This would be a single donation event ' +
                       '(same place, same date), regardless of how many items you are donating at the time.';
            if (result === 'LOGINFAIL')
                return "I'm sorry, your import was not successful, no Donation events were imported: Invalid Credentials";
            if (result === 'EMPTY')
                return "The account you're importing does not have any Cash or Non-Cash donation events.  " +
                       'Please review your donations in your donation account:  Import aborted.';
            return "I'm sorry, your import was not successful, no Donation events were imported: Failed Import";
        }
    };
})();

// The program's answer to a post.
function showDAImportResults(result) {
    var shown = document.getElementById('importMessage');
    shown.textContent = DonationImport.message(result);
    shown.className = result.indexOf('SUCCESS') === 0 ? 'done' : 'msg';
    shown.hidden = false;
    // The password is asked again for another try.
    document.getElementById('signIn_user_password').value = '';
}
