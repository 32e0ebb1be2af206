// Keeps numeric fields to the characters a number may hold: digits, and for
// money fields a point, a comma and a dollar sign.
(function () {
  document.addEventListener('keypress', function (e) {
    var field = e.target;
    if (!field || field.tagName !== 'INPUT' || e.ctrlKey || e.altKey || e.metaKey) return;
    var money = /(^|\s)money(\s|$)/.test(field.className), numeric = /(^|\s)numeric(\s|$)/.test(field.className);
    if (!money && !numeric) return;
    var c = e.key || '';
    if (c.length !== 1) return;
    var allowed = money ? /[0-9.,$]/ : /[0-9-]/;
    if (!allowed.test(c)) e.preventDefault();
  }, false);
})();
