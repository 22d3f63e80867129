// The map picture: one texture cross-faded to a second, times the vertex colour.
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform sampler2D uTex2;
uniform float uBlend2;
out vec4 fragColor;
void main() {
    fragColor = mix(texture(uTex, vUv), texture(uTex2, vUv), clamp(uBlend2, 0.0, 1.0)) * vColor;
}
