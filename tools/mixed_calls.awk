# A mixed drawing of n calls (awk -v n=20000 -f tools/mixed_calls.awk):
# half lines (solid, relative and dashed) of up to L pixels along either
# axis, a fifth rectangles (filled, cleared, inverted) of up to W x H, a
# fifth circles (outlines and discs) of radius 2 to R + 1, a tenth changes
# of the write mode. The generator is fixed (a 32-bit linear congruential
# one, exact in awk's doubles), so the script is the same on every run.
function rnd(k) { seed = (seed * 69069 + 1) % 4294967296; return int(seed / 65536) % k }
BEGIN {
    if (!L) L = 320
    if (!W) W = 120
    if (!H) H = 90
    if (!R) R = 60
    seed = 1991
    print "enter_graphics 1"
    print "set_clip_window 0 0 639 479"
    xor = 0
    for (i = 2; i < n; ++i) {
        k = rnd(10)
        if (k < 5) {
            t = rnd(8)
            x = rnd(640); y = rnd(480); dx = rnd(2 * L + 1) - L; dy = rnd(2 * L + 1) - L
            if (t == 0) print "dashed_line " x " " y " " x + dx " " y + dy
            else if (t == 1) print "line_rel " dx " " dy
            else print "line " x " " y " " x + dx " " y + dy
        } else if (k < 7) {
            x = rnd(600); y = rnd(440); t = rnd(10)
            op = t == 0 ? "clear_rect" : t == 1 ? "invert_rect" : "fill_rect"
            print op " " x " " y " " x + rnd(W) " " y + rnd(H)
        } else if (k < 9) {
            r = 2 + rnd(R)
            print "circle " rnd(640) " " rnd(480) " " r " " r " " (rnd(3) == 0)
        } else {
            print (xor ? "set_or_mode" : "set_xor_mode"); xor = !xor
        }
    }
}
