// Slot set 1 mixed towards slot set 2 by the period blend.
in vec3 vUvLayer;
uniform mediump sampler2DArray uSet1;
uniform mediump sampler2DArray uSet2;
uniform float uBlend;
out vec4 fragColor;
void main() {
    vec4 a = texture(uSet1, vUvLayer);
    vec4 b = texture(uSet2, vUvLayer);
    fragColor = vec4(mix(a.rgb, b.rgb, clamp(uBlend, 0.0, 1.0)), 1.0);
}
