// The plane behind the level board while a level is played (Show 1): a faint grid of Size.xy
// cells (three times the level's cells, so its lines continue the board's checkerboard outward)
// fading into the page colour towards the edges. Show 0 (a finished level) hides it.
// @cull off
// @queue transparent
// @blend alpha
// @zwrite off
// @property Size 1 1 0 0
// @property Show 1
uniform vec4 Size;
uniform float Show;
in vec2 v_UV;
out vec4 fragColor;

void main() {
    if (Show < 0.5)
        discard;
    vec2 cell = v_UV * max(Size.xy, vec2(1.0));
    // The board's first cell is cell Size / 3 here: counted from it, so the squares line up.
    vec2 first = floor(Size.xy / 3.0 + 0.5);
    float check = mod(floor(cell.x) - first.x + floor(cell.y) - first.y, 2.0);
    vec3 c = mix(vec3(0.965, 0.960, 0.985), vec3(0.935, 0.930, 0.965), check);
    // Fades out away from the board in the middle third.
    vec2 d = abs(v_UV - 0.5) * 2.0;
    float fade = 1.0 - smoothstep(0.34, 1.0, max(d.x, d.y));
    fragColor = vec4(c, 0.9 * fade);
}
