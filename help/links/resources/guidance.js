// The guidance page's script: the topics drop-down opens the chosen page
// through the program (an "http://file." address the help window takes
// over), and the help window marks the place it scrolled to.
function onComboTopicsChange(select) {
  var address = select && select.value;
  if (!address) return false;
  window.location.href = address;
  return true;
}

function highlightNavigationAnchor(address) {
  var anchor = GuideAddress.anchorOf(address);
  return anchor ? GuideNavigation.mark(anchor) : 0;
}
