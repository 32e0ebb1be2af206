// The loading overlay of the attachment pages.
function showLoading() {
    var overlay = document.getElementById('loading-overlay');
    if (overlay) overlay.style.display = 'block';
}
function hideLoading() {
    var overlay = document.getElementById('loading-overlay');
    if (overlay) overlay.style.display = 'none';
}
