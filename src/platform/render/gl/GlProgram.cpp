/*
 * Builds GLSL programs and holds the engine's shader sources for meshes, the background and the
 * overlay. The constructor passes both sources through Compile and links the results into an id
 * that a single Program owns. A failed compile or link is logged and leaves id 0, which callers
 * can test through id().
 */
#include "platform/render/gl/GlProgram.h"

#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace engine::gl {

namespace {

GLuint Compile(const char* name, GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
        // The length counts the closing NUL and is 0 when the driver has no message; one zeroed
        // char then still makes log.data() a valid empty string.
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        glGetShaderInfoLog(s, length, nullptr, log.data());
        Log::Error("shader \"{}\" does not compile: {}", name, log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// Both stages are compiled before either is checked, so one run reports the errors of both.
Program::Program(const char* name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // An attached shader is only marked for deletion here; GL frees it once the program holding it
    // is gone.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        Log::Error("shader \"{}\" does not link: {}", name, log);
        // Clearing the id keeps the destructor from deleting the same name again.
        glDeleteProgram(id_);
        id_ = 0;
    }
}

Program::~Program() {
    // An empty or moved-from Program makes no GL call, so it can be destroyed without a context.
    if (id_) glDeleteProgram(id_);
}

// Swapping hands this object's old program to o, which frees it when o is destroyed. Assigning
// from a temporary thus frees it at the end of that statement, and self-assignment changes
// nothing.
Program& Program::operator=(Program&& o) noexcept {
    std::swap(id_, o.id_);
    return *this;
}

// Lighting is worked out in linear light and written back gamma-encoded; colours arrive as
// authored (gamma-encoded). Per-object values come as instance attributes, or as constant
// attributes when instancing is off, so one program serves both.
const char* const kMeshVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iBaseColor;
layout(location = 9) in vec4 iEmission;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
flat out vec4 vBaseColor;
flat out vec4 vEmission;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 m = mat3(model);
    // Normals go through the inverse transpose; for rotation times scale that is m / scale^2.
    vec3 scale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / max(scale2, vec3(1e-12)));
    vWorld = world.xyz;
    vUV = aUV;
    vColor = aColor;
    vBaseColor = iBaseColor;
    vEmission = iEmission;
    gl_Position = uViewProjection * world;
}
)";

// uLightDirection must have unit length, as it is not normalized here, and points from the light
// towards the scene. The wrapped diffuse reaches zero at ndl = -0.5; at ndl = 0 wrap is 1/3,
// squared to about 0.11. Smoothness 0 to 1 gives exponents from 4 to 2048. Emission is added after
// the lighting, so unlit surfaces glow too. In the roll-off, 1.0 becomes 0.8 + 0.2 / 2 = 0.9, and
// no input gets past 1.0.
const char* const kMeshFragmentShader = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
flat in vec4 vBaseColor;
flat in vec4 vEmission;
uniform sampler2D uTexture;
uniform int uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uCameraPosition;
out vec4 fragColor;

vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }

void main() {
    vec4 surface = vBaseColor * vColor * texture(uTexture, vUV);
    vec3 albedo = toLinear(surface.rgb);
    vec3 color = albedo;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 l = -uLightDirection;
        vec3 v = normalize(uCameraPosition - vWorld);
        float ndl = dot(n, l);
        // Wrapped diffuse: the terminator is pushed round the back, so shapes stay soft and readable.
        float wrap = clamp((ndl + 0.5) / 1.5, 0.0, 1.0);
        vec3 sky = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
        vec3 h = normalize(l + v);
        float smoothness = vEmission.a;  // the emission's alpha carries the smoothness
        float shininess = exp2(smoothness * 9.0 + 2.0);
        float spec = pow(max(dot(n, h), 0.0), shininess) * smoothness * 0.6 * smoothstep(-0.1, 0.2, ndl);
        float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.18;
        color = albedo * (sky + uLightColor * wrap * wrap) + uLightColor * spec + sky * rim;
    }
    color += toLinear(vEmission.rgb);
    // Roll highlights off instead of clipping them flat.
    vec3 over = max(color - 0.8, 0.0);
    color = min(color, vec3(0.8)) + over / (1.0 + over * 5.0);
    fragColor = vec4(pow(color, vec3(1.0 / 2.2)), surface.a);
}
)";

// Needs no vertex buffer: vertex ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), one triangle that
// covers the whole screen. vHeight runs from 0 at the bottom edge to 1 at the top. Depth lands on
// the far plane, so a GL_LESS test against a buffer cleared to 1.0 would reject it.
const char* const kBackgroundVertexShader = R"(#version 330 core
out float vHeight;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vHeight = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Smoothstep flattens the blend near both edges: height 0.25 gives t of about 0.16. The colours
// are mixed as given, without conversion to linear light, and their alpha is ignored.
const char* const kBackgroundFragmentShader = R"(#version 330 core
in float vHeight;
uniform vec4 uBottom;
uniform vec4 uTop;
out vec4 fragColor;
void main() {
    float t = smoothstep(0.0, 1.0, vHeight);
    fragColor = vec4(mix(uBottom.rgb, uTop.rgb, t), 1.0);
}
)";

// Positions share uScreen's units, with the origin at the bottom left and y upwards: on an 800 by
// 600 screen, (400, 300) lands in the centre. uScreen must not be zero.
const char* const kOverlayVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Text comes as a signed distance field (0.5 on the glyph's edge), which stays crisp at any size.
const char* const kOverlayFragmentShader = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uText;
uniform vec4 uOutlineColor;
uniform float uOutlineWidth;
out vec4 fragColor;
void main() {
    if (uText == 0) {
        fragColor = texture(uTexture, vUV) * vColor;
        return;
    }
    float d = texture(uTexture, vUV).r;
    float w = max(fwidth(d) * 0.75, 1e-4);
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    if (uOutlineWidth <= 0.0) {
        fragColor = vec4(vColor.rgb, vColor.a * fill);
        return;
    }
    float edge = 0.5 - uOutlineWidth;
    float outline = smoothstep(edge - w, edge + w, d);
    vec3 rgb = mix(uOutlineColor.rgb, vColor.rgb, fill);
    float a = mix(uOutlineColor.a * outline, 1.0, fill) * vColor.a;
    fragColor = vec4(rgb, a);
}
)";

}  // namespace engine::gl
