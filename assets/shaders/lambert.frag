// Diffuse lighting from the scene's directional light plus ambient; texture, colour and vertex
// colour multiply the albedo.
// @property Color 1 1 1 1
uniform sampler2D MainTex;
uniform vec4 Color;
uniform vec3 glint_LightDir;
uniform vec3 glint_LightColor;
uniform vec3 glint_Ambient;
in vec2 v_UV;
in vec4 v_Color;
in vec3 v_Normal;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(MainTex, v_UV) * Color * v_Color;
    vec3 n = normalize(v_Normal);
    float diffuse = max(dot(n, glint_LightDir), 0.0);
    fragColor = vec4(albedo.rgb * (glint_Ambient + glint_LightColor * diffuse), albedo.a);
}
