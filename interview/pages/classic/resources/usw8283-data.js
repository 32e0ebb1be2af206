// The noncash donation worksheet's page: the donees of the other worksheet
// copies (the program writes "new Usw8283Data(data, desktop);" after the
// page). A charity name typed again fills the address of the copy being
// edited, when that address is still blank; each value filled goes to the
// program as a typed one.
function Usw8283Data(data, desktop) {
    this.data = data || {};
    this.desktop = !!desktop;
    Usw8283Data.page = this;
    var self = this;
    var name = this.element('Name');
    // The page edits the input's text itself (no change event); the fill
    // waits until the name's own leaving has been stored.
    if (name) name.addEventListener('focusout', function () { setTimeout(function () { self.fill(); }, 0); });
}

Usw8283Data.prototype.element = function (field) {
    var selector = this.data[field + 'FldId'];
    if (!selector) return null;
    try {
        return document.querySelector('#' + selector);
    } catch (e) {
        return null;
    }
};

Usw8283Data.prototype.fill = function () {
    var name = this.element('Name');
    var events = this.data.Events || [];
    var count = Math.min(this.data.Entries || 0, events.length);
    var match = null;
    if (!name || name.value === '') return;
    for (var i = 0; i < count && !match; ++i)
        if (events[i].Name === name.value) match = events[i];
    if (!match) return;
    var texts = ['Address', 'City', 'Zip'];
    var lists = ['St', 'ForeignCountry'];
    for (var t = 0; t < texts.length; ++t) {
        var box = this.element(texts[t]);
        if (!box || box.value !== '') return;
    }
    for (var l = 0; l < lists.length; ++l) {
        var list = this.element(lists[l]);
        if (list && list.selectedIndex > 0) return;
    }
    var external = window.external;
    for (var f = 0; f < texts.length; ++f) {
        var input = this.element(texts[f]);
        input.value = match[texts[f]] || '';
        if (external && external.CTB_SetModified) {
            external.CTB_SetModified();
            external.CTB_ValidateFieldValue(input.id, input.value);
        }
    }
    for (var s = 0; s < lists.length; ++s) {
        var select = this.element(lists[s]);
        var index = match[lists[s]];
        if (!select || typeof index !== 'number' || index < 0) continue;
        for (var o = 0; o < select.options.length; ++o)
            if (String(select.options[o].value) === String(index)) select.selectedIndex = o;
        if (external && external.CTB_ValidateCombo) external.CTB_ValidateCombo(select.id, index);
    }
};
