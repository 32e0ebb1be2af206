// The pages' image viewer: pictures of attached documents, zoomed and turned.
var desktop = false;
function imageViewZoom(img, factor) {
    if (!img) return;
    var width = img.naturalWidth || img.width;
    img.style.width = Math.round(width * factor) + "px";
}
function imageViewOpen(url) {
    // In the desktop program the picture opens in the page itself.
    if (desktop) { document.location.href = url; } else { window.open(url); }
}
