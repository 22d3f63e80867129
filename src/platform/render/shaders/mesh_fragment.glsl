// Every mesh material: the main texture cross-faded to a second one (the map
// switcher; white and 0 otherwise) times the colour, lit from over the
// viewer's shoulder when uLit is on.
in vec2 vUv;
in vec3 vNormal;
uniform sampler2D uTex1;
uniform sampler2D uTex2;
uniform float uBlend;
uniform vec4 uColor;
uniform float uLit;
uniform vec3 uLightDir;
out vec4 fragColor;
void main() {
    vec4 c = mix(texture(uTex1, vUv), texture(uTex2, vUv), clamp(uBlend, 0.0, 1.0)) * uColor;
    if (uLit > 0.5) {
        float n = length(vNormal) > 0.0 ? max(dot(normalize(vNormal), -uLightDir), 0.0) : 1.0;
        c.rgb *= 0.35 + 0.65 * n;
    }
    fragColor = c;
}
