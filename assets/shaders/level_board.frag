// The level board: painted cells show the colour the player chose for their step (under their
// diamonds), cells of the step in play (MaskTex) are light tiles with a ring in the chosen
// colour (Color_) so the player sees where the diamonds will go, and the rest of an unfinished
// level lies on a soft checkerboard (ShowCheckboard 1). A finished level shows only its
// painted cells; the background plane shows through everywhere else.
//
// Cells are sized in screen pixels from derivatives, so the ring fades out before it is too
// thin to draw without shimmer.
// @cull off
// @queue transparent
// @blend alpha
// @zwrite off
// @property ShowCheckboard 1
// @property Color_ 0 0 0 0
uniform sampler2D MainTex;
uniform sampler2D MaskTex;
uniform vec4 Color_;
uniform float ShowCheckboard;
in vec2 v_UV;
out vec4 fragColor;

void main() {
    vec2 size = vec2(textureSize(MainTex, 0));
    vec2 cell = v_UV * size;
    vec2 cellUV = (floor(cell) + 0.5) / size;
    vec4 painted = texture(MainTex, cellUV);
    float mask = step(0.5, texture(MaskTex, cellUV).a);
    // Distance from the cell's edge, 0 at the edge, 0.5 in the middle.
    vec2 f = fract(cell);
    float edge = min(min(f.x, 1.0 - f.x), min(f.y, 1.0 - f.y));
    float pixels = 1.0 / max(fwidth(cell.x), 1e-4);

    if (painted.a > 0.5) {
        fragColor = vec4(painted.rgb * 0.92, 1.0);
        return;
    }
    if (mask > 0.5) {
        vec3 tile = vec3(0.99, 0.99, 1.0);
        float ring = 1.0 - smoothstep(0.10, 0.10 + 1.5 / pixels, edge);
        ring *= smoothstep(3.0, 7.0, pixels);
        vec3 tint = Color_.a > 0.01 ? Color_.rgb : vec3(0.62, 0.60, 0.70);
        vec3 c = mix(mix(tile, tint, 0.18), tint, ring * 0.85);
        fragColor = vec4(c, 1.0);
        return;
    }
    if (ShowCheckboard < 0.5)
        discard;
    float check = mod(floor(cell.x) + floor(cell.y), 2.0);
    vec3 c = mix(vec3(0.955, 0.950, 0.975), vec3(0.905, 0.900, 0.940), check);
    fragColor = vec4(c, 0.96);
}
