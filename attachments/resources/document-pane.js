// The document pane and the details pane of an attachment: edits in place,
// tags, links to form copies and the picture's size. Every change goes to
// the program as one call with the key and the value separated by a tab.
function attachmentKey() {
    var field = document.getElementById('image-attachment-id');
    return field ? field.value : '';
}
// Tabs and double quotes would split or group the call's fields.
function plainValue(text) {
    return String(text).replace(/[\t"]/g, ' ');
}
// `key` is given where the page lists several attachments.
function attachmentCall(name, value, key) {
    if (!window.external || !window.external.CTB_DoAttachmentFunction) return 'fail';
    return window.external.CTB_DoAttachmentFunction(name, (key || attachmentKey()) + '\t' + plainValue(value));
}
function showEdit(block) {
    jQuery(block).find('a[id^=edit]').css('visibility', 'visible');
}
function hideEdit(block) {
    jQuery(block).find('a[id^=edit]').css('visibility', 'hidden');
}
// An editor shown over its text; on leaving it the text is saved by `action`.
function showEditor(span, editor) {
    jQuery(span).hide();
    jQuery(editor).show().focus();
}
function saveEditor(span, editor, action) {
    var value = jQuery(editor).val();
    if (attachmentCall(action, value) !== 'fail') jQuery(span).text(plainValue(value));
    jQuery(editor).hide();
    jQuery(span).show();
}
function showTitle() { showEditor('#titleSpan', '#image-title'); }
function hideTitle() { saveEditor('#titleSpan', '#image-title', 'saveTitle'); }
function showNotes() { showEditor('#notesSpan', '#image-notes'); }
function hideNotes() { saveEditor('#notesSpan', '#image-notes', 'saveNotes'); }
function showTag() {
    jQuery('#tagInput').val('').focus();
}
function hideTag() {
    var name = jQuery.trim(jQuery('#tagInput').val());
    jQuery('#add1').hide();
    if (!name || attachmentCall('saveTag', name) === 'fail') return;
    var index = parseInt(jQuery('#image-tag-idx').val() || '0', 10);
    jQuery('#image-tag-idx').val(index + 1);
    var tag = jQuery('<div class="tag"></div>').attr('value', plainValue(name)).text(plainValue(name) + ' ');
    var remove = jQuery('<a href="" onclick="deleteTag(this);return false;">Delete</a>').attr('id', 'tagDelete' + index);
    jQuery('#tagList').append(tag.append(remove));
}
function deleteTag(link) {
    var tag = jQuery(link).closest('.tag');
    if (attachmentCall('deleteTag', tag.attr('value')) !== 'fail') tag.remove();
}
function deleteAssociation(link, id, key) {
    if (attachmentCall('deleteAssociation', id, key) !== 'fail') jQuery(link).closest('.association, li').remove();
}
// The label and its links, as the program cuts them at the first link.
function goToAssociation(link) {
    attachmentCall('goToAssoc', link.parentNode.innerHTML);
}
function goToVisualForm(form, copy, field) {
    attachmentCall('goToAssoc', jQuery(event.target).closest('.association').html());
}
function imageViewToggleDetails() {
    jQuery('#imageView-containerWrap').toggle();
    jQuery('#imageView-container-detailsWrap').toggle();
}
function imageViewToggleSize(direction) {
    var image = document.getElementById('imageView-image');
    if (!image) return;
    var width = image.width || image.naturalWidth;
    image.style.width = Math.max(16, Math.round(width * (direction === 'up' ? 1.25 : 0.8))) + 'px';
}
