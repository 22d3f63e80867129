// The six-sided sky: a unit cube around the viewer, drawn on the far plane, one
// face per draw (aUvLayer.z, the face number, is left to the vertex data).
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aUvLayer;
uniform mat4 uView;
uniform mat4 uProj;
out vec2 vUv;
void main() {
    vUv = aUvLayer.xy;
    vec4 p = uProj * uView * vec4(aPos, 1.0);
    gl_Position = p.xyww;  // on the far plane, behind everything
}
