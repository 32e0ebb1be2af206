// Shared by interview pages: a page edit marks the page modified.
function qrPageEdited() { window.external.CTB_SetModified(); }
