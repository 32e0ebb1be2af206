// The K-1 import page: Select All and Clear All tick every box; Import posts
// the ids of the ticked boxes, each followed by ",", as "checks".
function selectAll(s) {
  var inputs = document.getElementsByTagName('input');
  for (var i = 0; i < inputs.length; ++i) inputs[i].checked = s;
}

function onSave() {
  var inputs = document.getElementsByTagName('input'), checks = '';
  for (var i = 0; i < inputs.length; ++i)
    if (inputs[i].type === 'checkbox' && inputs[i].checked) checks += inputs[i].id + ',';
  if (checks === '') {
    alert('No K-1 forms are selected.');
    return;
  }
  var form = document.getElementById('k1Form');
  var field = document.getElementById('checks');
  if (!field) {
    field = document.createElement('input');
    field.type = 'hidden';
    field.name = 'checks';
    field.id = 'checks';
    form.appendChild(field);
  }
  field.value = checks;
  if (window.external && typeof window.external.logImportStart === 'function') window.external.logImportStart('K-1');
  form.submit();
}

function onCancel() {
  window.location.href = 'javascript:onCancel();';
}

function onHelp() {
  window.location.href = 'javascript:onHelp();';
}
