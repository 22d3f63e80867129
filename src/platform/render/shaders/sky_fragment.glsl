// One face of slot set 1 mixed towards the same face of slot set 2 by the period blend.
in vec2 vUv;
uniform mediump sampler2D uFace1;
uniform mediump sampler2D uFace2;
uniform float uBlend;
out vec4 fragColor;
void main() {
    vec4 a = texture(uFace1, vUv);
    vec4 b = texture(uFace2, vUv);
    fragColor = vec4(mix(a.rgb, b.rgb, clamp(uBlend, 0.0, 1.0)), 1.0);
}
