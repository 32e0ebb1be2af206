// The help pane's answer search: the time and the typed question join the
// address the program is handed.
function OnQuestionCaptured(address) {
  address += (address.indexOf('?', 1) > 0 ? '&t=' : '?t=') + new Date().getTime();
  var box = document.getElementById('txtSearchInput');
  if (box && box.value.length > 0) { address += '&searchCopy=' + box.value; }
  window.external.CTB_OnQuestionCaptured(address);
}
