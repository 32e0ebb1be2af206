// The help pane's panels: the page library's collapse opens and closes them
// from their tabs; a closed panel's list is hidden, and the active panel
// starts open.
(function () {
  var style = document.createElement('style');
  style.textContent = '#side_navigation .collapse:not(.in) { display: none; }';
  document.head.appendChild(style);
  document.addEventListener('DOMContentLoaded', function () {
    var tabs = document.querySelectorAll('#side_navigation [data-toggle="collapse"]');
    for (var i = 0; i < tabs.length; ++i) {
      var list = document.getElementById(tabs[i].getAttribute('aria-controls'));
      var panel = tabs[i].closest('li');
      var open = !!(list && panel && panel.classList.contains('active'));
      if (open) list.classList.add('in');
      tabs[i].setAttribute('aria-expanded', open ? 'true' : 'false');
      tabs[i].classList.toggle('collapsed', !open);
    }
  });
})();
