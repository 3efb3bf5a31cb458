uniform sampler2D MainTex;
in vec2 v_UV;
out vec4 fragColor;
void main() { fragColor = texture(MainTex, v_UV); }
