// Shared by the program's pages: they run inside the desktop program.
var desktop = true;

// The appointment calendar's check boxes: "1" appointments, "2" birthdays,
// "3" general events; the program flips the kind and shows the page again.
function onApptMgrCheck(type) {
  if (window.external && window.external.CTB_SetTypeDisplayed) window.external.CTB_SetTypeDisplayed(type);
}
