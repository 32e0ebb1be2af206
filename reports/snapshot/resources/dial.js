// A small dial on a canvas: a grey ring with the share in blue and the
// percent in the middle, 0 to 100.
var Dial = {
    draw: function (canvas, percent) {
        if (!canvas || !canvas.getContext) return;
        var value = Math.max(0, Math.min(100, percent));
        var c = canvas.getContext('2d');
        var r = Math.min(canvas.width, canvas.height) / 2 - 8;
        var x = canvas.width / 2, y = canvas.height / 2;
        c.clearRect(0, 0, canvas.width, canvas.height);
        c.lineWidth = 12;
        c.strokeStyle = '#dddddd';
        c.beginPath();
        c.arc(x, y, r, 0, 2 * Math.PI);
        c.stroke();
        c.strokeStyle = '#4a7ab5';
        c.beginPath();
        c.arc(x, y, r, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * value / 100);
        c.stroke();
        c.fillStyle = '#333333';
        c.font = '18px Arial';
        c.textAlign = 'center';
        c.textBaseline = 'middle';
        c.fillText(value + '%', x, y);
    }
};
