// A plain colour: no texture is sampled (the cheapest UI pixel).
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
