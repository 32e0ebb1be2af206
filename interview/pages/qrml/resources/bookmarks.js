// The bookmark panel of the interview pages and the bookmark dialog.
var qrBookmarkAllowed = /^[A-Za-z0-9 @_~!$%^*(){}|\[\]:;.']*$/;

function qrBookmarkCheck(name, note) {
    var trimmed = name.replace(/^\s+/, '');
    if (trimmed.length === 0) return 'Bookmark Name is required.\n\nPlease enter a Name containing up to 35 characters.';
    if (trimmed.length > 35) return 'Bookmark Name is too long.\n\nPlease enter a Name containing up to 35 characters.';
    if (!qrBookmarkAllowed.test(trimmed))
        return 'Bookmark Name is invalid.\n\nOnly letters, digits, blanks and @ _ ~ ! $ % ^ * ( ) { } | [ ] : ; . \' are allowed.';
    if (note.length > 80) return 'Bookmark Note is too long.\n\nPlease enter a Note containing up to 80 characters.';
    if (!qrBookmarkAllowed.test(note.replace(/[\r\n]/g, '')))
        return 'Bookmark Note is invalid.\n\nOnly letters, digits, blanks, line breaks and @ _ ~ ! $ % ^ * ( ) { } | [ ] : ; . \' are allowed.';
    var list = document.getElementById('bookmarks');
    if (list && list.getElementsByTagName('li').length >= 20) return 'You have reached the maximum number of bookmarks allowed.';
    var collapsed = trimmed.replace(/\s{2,}/g, ' ');
    var links = list ? list.getElementsByTagName('a') : [];
    for (var i = 0; i < links.length; ++i)
        if (links[i].textContent === collapsed) return 'Bookmark name already exists.  Please enter a different bookmark name.';
    return '';
}

function addBookmark(name, note) {
    var message = qrBookmarkCheck(name, note || '');
    if (message) { alert(message); return false; }
    var list = window.external.CTB_OnProcessBookmark(name, note || '', '1');
    var panel = document.getElementById('bookmark_list');
    if (panel && list) panel.innerHTML = list;
    return true;
}

function qrBookmarkTitle(title) {
    return title.replace(/['?]/g, '').replace(/Q&A/g, 'Q and A').replace(/[-+,\/&]/g, ' ');
}

function toggleBookmarkStar(star, title) {
    var name = qrBookmarkTitle(title);
    if (star.className.indexOf('active') < 0) {
        if (addBookmark(name, '')) star.className += ' active';
    } else {
        window.external.CTB_OnProcessBookmark(name, '', '2');
        star.className = star.className.replace(/\s*active/g, '');
    }
}

// The star button beside a question's title: its name is the title's own text.
function toggleBookmark() {
    // The star keeps its own state: Bootstrap's toggle of a data-toggle
    // button, run on the document after this, would undo it.
    if (window.event) window.event.stopPropagation();
    var star = document.querySelector('#question-content [id^="bkBtn"]') || document.querySelector('[id^="bkBtn"]');
    if (!star) return;
    var title = star.parentNode ? star.parentNode.textContent : '';
    title = title.replace(star.textContent, '').replace(/^\s+|\s+$/g, '');
    toggleBookmarkStar(star, title);
    star.setAttribute('aria-pressed', star.className.indexOf('active') >= 0 ? 'true' : 'false');
}

function onBookmark(name) { window.external.CTB_OnProcessBookmark(name.replace(/&63/g, '?'), '', '3'); }

function deleteBookmark(link, slot) {
    if (!confirm('Are you sure you want to remove this Bookmark?')) return;
    var item = link.parentNode;
    if (item && item.parentNode) item.parentNode.removeChild(item);
    window.external.CTB_OnProcessBookmark(String(slot), '', '4');
}

function openBookmarkPanel() {
    var panel = document.getElementById('bookmark_list');
    if (!panel) {
        panel = document.createElement('div');
        panel.id = 'bookmark_list';
        document.body.appendChild(panel);
    }
    panel.innerHTML = window.external.CTB_ShowBookmark();
}
