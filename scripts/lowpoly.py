"""Low-poly, flat-shaded models written as glTF 2.0 (.gltf with one .bin buffer), for the content
scripts. Shapes are authored in the engine's frame (left-handed: x right, y up, z forward, Euler
angles in degrees applied Z, then X, then Y) and turned into glTF's right-handed frame on writing,
so the files open correctly in any glTF viewer and the engine's loader turns them back.

    m = Mesh("Head")
    m.box((0, 1.6, 0), (0.6, 0.6, 0.6), SKIN)
    n = Node("Head", mesh=m, position=(0, 0, 0), children=[...])
    write_gltf(path_without_extension, [n], materials)   # returns {relative file: bytes}

Colours are sRGB (r, g, b) or (r, g, b, a) in 0..1 or "#rrggbb"; vertices store them linear, as glTF wants.
"""
import base64
import json
import math
import struct


def rgb(c):
    """(r, g, b, a) in 0..1, sRGB, from a hex text or a tuple."""
    if isinstance(c, str):
        c = c.lstrip("#")
        return (int(c[0:2], 16) / 255.0, int(c[2:4], 16) / 255.0, int(c[4:6], 16) / 255.0, 1.0)
    return tuple(c) + (1.0,) * (4 - len(c))


def to_linear(v):
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def shade(c, k):
    """A colour k times as bright (k < 1 darker), in sRGB."""
    r, g, b, a = rgb(c)
    return (min(1.0, r * k), min(1.0, g * k), min(1.0, b * k), a)


def mix(c1, c2, t):
    a, b = rgb(c1), rgb(c2)
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


# ---------------------------------------------------------------------------- vector helpers

def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def scl(a, k):
    return (a[0] * k, a[1] * k, a[2] * k)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def norm(a):
    l = math.sqrt(dot(a, a))
    return (0.0, 1.0, 0.0) if l < 1e-12 else (a[0] / l, a[1] / l, a[2] / l)


def rot_matrix(euler):
    """3x3 rows of the rotation of Euler angles (degrees) applied Z, then X, then Y."""
    x, y, z = (math.radians(a) for a in euler)
    cz, sz, cx, sx, cy, sy = math.cos(z), math.sin(z), math.cos(x), math.sin(x), math.cos(y), math.sin(y)
    Rz = ((cz, -sz, 0), (sz, cz, 0), (0, 0, 1))
    Rx = ((1, 0, 0), (0, cx, -sx), (0, sx, cx))
    Ry = ((cy, 0, sy), (0, 1, 0), (-sy, 0, cy))

    def mul(A, B):
        return tuple(tuple(sum(A[i][k] * B[k][j] for k in range(3)) for j in range(3)) for i in range(3))
    return mul(Ry, mul(Rx, Rz))


def apply(Rm, v):
    return (dot(Rm[0], v), dot(Rm[1], v), dot(Rm[2], v))


def euler_to_quat(euler):
    """Quaternion (x, y, z, w) of the engine's Euler rotation."""
    def axis(ax, deg):
        h = math.radians(deg) / 2
        s = math.sin(h)
        return (ax[0] * s, ax[1] * s, ax[2] * s, math.cos(h))

    def qmul(a, b):
        ax, ay, az, aw = a
        bx, by, bz, bw = b
        return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
                aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)
    qz = axis((0, 0, 1), euler[2])
    qx = axis((1, 0, 0), euler[0])
    qy = axis((0, 1, 0), euler[1])
    return qmul(qy, qmul(qx, qz))


# ---------------------------------------------------------------------------- meshes

class Mesh:
    """Triangles with flat normals and one colour per face (or a list of three, one per corner).
    Triangles are given clockwise seen from outside (the engine's front faces); helper shapes take
    care of it. Every face may also carry a material slot (default 0) when the mesh is drawn with
    several materials."""

    def __init__(self, name):
        self.name = name
        self.tris = []  # (a, b, c, (colour a, colour b, colour c), uv triple or None, slot)

    def tri(self, a, b, c, colour, uvs=None, slot=0):
        cols = tuple(rgb(x) for x in colour) if isinstance(colour, list) else (rgb(colour),) * 3
        self.tris.append((a, b, c, cols, uvs, slot))

    def recolour(self, colour):
        """Every face in one colour (outlines)."""
        c = (rgb(colour),) * 3
        self.tris = [(a, b, cc, c, uv, s) for a, b, cc, _, uv, s in self.tris]
        return self

    def inside_out(self):
        """Faces turned round: drawn slightly larger and dark, only their inner side shows, as a rim."""
        self.tris = [(a, c, b, (col[0], col[2], col[1]), uv and (uv[0], uv[2], uv[1]), s)
                     for a, b, c, col, uv, s in self.tris]
        return self

    def quad(self, a, b, c, d, colour, uvs=None, slot=0):
        """a-b-c-d clockwise from outside."""
        self.tri(a, b, c, colour, uvs and (uvs[0], uvs[1], uvs[2]), slot)
        self.tri(a, c, d, colour, uvs and (uvs[0], uvs[2], uvs[3]), slot)

    def oriented_tri(self, a, b, c, outward, colour, slot=0):
        """A triangle turned so that it faces `outward`."""
        n = cross(sub(b, a), sub(c, a))
        if dot(n, outward) < 0:
            b, c = c, b
            if isinstance(colour, list):
                colour = [colour[0], colour[2], colour[1]]
        self.tri(a, b, c, colour, None, slot)

    def extend(self, other, rot=(0, 0, 0), at=(0, 0, 0), scale=(1, 1, 1)):
        """Adds another mesh's triangles, scaled, rotated (Euler) and moved."""
        R = rot_matrix(rot)
        flip = scale[0] * scale[1] * scale[2] < 0

        def tr(p):
            return add(apply(R, (p[0] * scale[0], p[1] * scale[1], p[2] * scale[2])), at)
        for a, b, c, col, uvs, slot in other.tris:
            if flip:
                b, c = c, b
                col = (col[0], col[2], col[1])
                uvs = uvs and (uvs[0], uvs[2], uvs[1])
            self.tris.append((tr(a), tr(b), tr(c), col, uvs, slot))
        return self

    # -- shapes; each returns self so they chain

    def box(self, center, size, colour, rot=(0, 0, 0), colours=None, taper=1.0):
        """A box; `colours` may give six face colours (+x, -x, +y, -y, +z, -z); `taper` shrinks
        the top face (1 = a plain box)."""
        hx, hy, hz = (s / 2 for s in size)
        R = rot_matrix(rot)
        faces = [((1, 0, 0), (0, 0, 1), (0, 1, 0)), ((-1, 0, 0), (0, 0, -1), (0, 1, 0)),
                 ((0, 1, 0), (1, 0, 0), (0, 0, 1)), ((0, -1, 0), (1, 0, 0), (0, 0, -1)),
                 ((0, 0, 1), (-1, 0, 0), (0, 1, 0)), ((0, 0, -1), (1, 0, 0), (0, 1, 0))]

        def corner(x, y, z):
            k = taper if y > 0 else 1.0
            return add(apply(R, (x * hx * k, y * hy, z * hz * k)), center)
        for i, (n, u, w) in enumerate(faces):
            # corners of the face at n, spanned by u (screen right from outside) and w (up)
            pts = []
            for su, sw in ((-1, -1), (-1, 1), (1, 1), (1, -1)):
                v = tuple(n[k] + su * u[k] + sw * w[k] for k in range(3))
                pts.append(corner(*v))
            col = colours[i] if colours else colour
            self.quad(pts[0], pts[1], pts[2], pts[3], col)
        return self

    def prism(self, center, radius, height, segments, colour, rot=(0, 0, 0), top_radius=None, cap_colour=None,
              start_angle=None):
        """A cylinder (or a cone or frustum with top_radius) of `segments` sides along local y."""
        R = rot_matrix(rot)
        tr = radius if top_radius is None else top_radius
        a0 = math.pi / segments if start_angle is None else start_angle
        ring = [(math.cos(a0 + 2 * math.pi * i / segments), math.sin(a0 + 2 * math.pi * i / segments))
                for i in range(segments)]

        def P(x, y, z):
            return add(apply(R, (x, y, z)), center)
        h = height / 2
        top = P(0, h, 0)
        bot = P(0, -h, 0)
        for i in range(segments):
            (c0, s0), (c1, s1) = ring[i], ring[(i + 1) % segments]
            b0, b1 = P(c0 * radius, -h, s0 * radius), P(c1 * radius, -h, s1 * radius)
            t0, t1 = P(c0 * tr, h, s0 * tr), P(c1 * tr, h, s1 * tr)
            mid = P((c0 + c1) / 2 * radius, 0, (s0 + s1) / 2 * radius)
            out = sub(mid, P(0, 0, 0))
            if tr > 1e-6:
                self.oriented_tri(b0, t0, t1, out, colour)
                self.oriented_tri(b0, t1, b1, out, colour)
                self.oriented_tri(top, t0, t1, sub(top, P(0, 0, 0)), cap_colour or colour)
            else:
                self.oriented_tri(b0, top, b1, out, colour)
            if radius > 1e-6:
                self.oriented_tri(bot, b1, b0, sub(bot, P(0, 0, 0)), cap_colour or colour)
        return self

    def sphere(self, center, radius, colour, rings=4, segments=8, scale=(1, 1, 1), rot=(0, 0, 0), colour_fn=None):
        """A low-poly UV sphere (an ellipsoid with `scale`); colour_fn(p) may colour each face by its
        local centre."""
        R = rot_matrix(rot)

        def P(r, s):
            th = math.pi * r / rings
            ph = 2 * math.pi * s / segments + (math.pi / segments if r % 2 else 0)
            v = (math.sin(th) * math.cos(ph) * radius * scale[0], math.cos(th) * radius * scale[1],
                 math.sin(th) * math.sin(ph) * radius * scale[2])
            return v
        for r in range(rings):
            for s in range(segments):
                a, b, c, d = P(r, s), P(r + 1, s), P(r + 1, s + 1), P(r, s + 1)
                mid = scl(add(add(a, b), add(c, d)), 0.25)
                col = colour_fn(mid) if colour_fn else colour
                pts = [add(apply(R, p), center) for p in (a, b, c, d)]
                out = apply(R, mid)
                if r > 0:
                    self.oriented_tri(pts[0], pts[1], pts[2], out, col)
                if r < rings - 1:
                    self.oriented_tri(pts[0], pts[2], pts[3], out, col)
        return self

    def torus(self, center, radius, tube, colour, segments=10, sides=5, rot=(0, 0, 0), arc=360.0):
        """A ring in the local xz plane (axis y)."""
        R = rot_matrix(rot)
        n = segments

        def P(i, j):
            a = math.radians(arc) * i / n
            b = 2 * math.pi * j / sides
            r = radius + tube * math.cos(b)
            return add(apply(R, (r * math.cos(a), tube * math.sin(b), r * math.sin(a))), center), \
                apply(R, (math.cos(a) * math.cos(b), math.sin(b), math.sin(a) * math.cos(b)))
        for i in range(n):
            for j in range(sides):
                (a, na), (b, _), (c, _), (d, _) = P(i, j), P(i + 1, j), P(i + 1, j + 1), P(i, j + 1)
                out = norm(add(add(P(i, j)[1], P(i + 1, j + 1)[1]), (0, 0, 0)))
                self.oriented_tri(a, b, c, out, colour)
                self.oriented_tri(a, c, d, out, colour)
        return self

    def extrude(self, outline, depth, colour, at=(0, 0, 0), rot=(0, 0, 0), side_colour=None, back_colour=None):
        """A flat shape: a convex-or-star polygon (list of (x, y), any winding) in the local xy plane,
        `depth` thick along local z (front face towards -z, so it faces a camera looking along +z).
        Concave outlines are fanned from their centroid, which suits stars and rounded shapes."""
        R = rot_matrix(rot)
        cx = sum(p[0] for p in outline) / len(outline)
        cy = sum(p[1] for p in outline) / len(outline)
        h = depth / 2

        def P(x, y, z):
            return add(apply(R, (x, y, z)), at)
        n = len(outline)
        for i in range(n):
            (x0, y0), (x1, y1) = outline[i], outline[(i + 1) % n]
            self.oriented_tri(P(cx, cy, -h), P(x0, y0, -h), P(x1, y1, -h), apply(R, (0, 0, -1)), colour)
            self.oriented_tri(P(cx, cy, h), P(x0, y0, h), P(x1, y1, h), apply(R, (0, 0, 1)), back_colour or colour)
            out = apply(R, (y1 - y0, x0 - x1, 0))
            mid = ((x0 + x1) / 2 - cx, (y0 + y1) / 2 - cy)
            if dot(apply(R, (mid[0], mid[1], 0)), out) < 0:
                out = scl(out, -1)
            self.oriented_tri(P(x0, y0, -h), P(x1, y1, -h), P(x1, y1, h), out, side_colour or colour)
            self.oriented_tri(P(x0, y0, -h), P(x1, y1, h), P(x0, y0, h), out, side_colour or colour)
        return self

    def bounds(self):
        pts = [p for t in self.tris for p in t[:3]]
        return (tuple(min(p[i] for p in pts) for i in range(3)), tuple(max(p[i] for p in pts) for i in range(3)))


def circle(radius, n, start=0.0, squash=1.0):
    return [(radius * math.cos(start + 2 * math.pi * i / n), squash * radius * math.sin(start + 2 * math.pi * i / n))
            for i in range(n)]


def star(outer, inner, points, start=math.pi / 2):
    out = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = start + math.pi * i / points
        out.append((r * math.cos(a), r * math.sin(a)))
    return out


# ---------------------------------------------------------------------------- nodes and files

class Node:
    def __init__(self, name, mesh=None, position=(0, 0, 0), rotation=(0, 0, 0), scale=(1, 1, 1), children=None,
                 materials=None):
        self.name = name
        self.mesh = mesh
        self.position = position
        self.rotation = rotation  # engine Euler degrees
        self.scale = scale
        self.children = list(children or [])
        self.materials = materials  # material names per slot; None: ["Toon"]

    def add(self, *nodes):
        self.children.extend(nodes)
        return self

    def find(self, name):
        if self.name == name:
            return self
        for c in self.children:
            r = c.find(name)
            if r:
                return r
        return None


class Material:
    def __init__(self, name, colour=(1, 1, 1), emissive=None, unlit=False, blend=False, additive=False,
                 texture=None, double_sided=False, vertex_colour=True):
        self.name, self.colour, self.emissive, self.unlit = name, rgb(colour), emissive, unlit
        self.blend, self.additive, self.texture, self.double_sided = blend, additive, texture, double_sided
        self.vertex_colour = vertex_colour

    def to_json(self, textures):
        lin = [to_linear(v) for v in self.colour[:3]] + [self.colour[3]]
        d = {"name": self.name, "pbrMetallicRoughness": {"baseColorFactor": [round(v, 5) for v in lin],
                                                         "metallicFactor": 0.0, "roughnessFactor": 0.9}}
        if self.texture:
            d["pbrMetallicRoughness"]["baseColorTexture"] = {"index": textures.index(self.texture)}
        if self.emissive:
            d["emissiveFactor"] = [round(to_linear(v), 5) for v in rgb(self.emissive)[:3]]
        if self.unlit:
            d["extensions"] = {"KHR_materials_unlit": {}}
        if self.blend or self.additive:
            d["alphaMode"] = "BLEND"
        if self.double_sided:
            d["doubleSided"] = True
        extras = {}
        if self.additive:
            extras["additive"] = True
        if not self.vertex_colour:
            extras["vertexColor"] = False
        if extras:
            d["extras"] = extras
        return d


def _pack_mesh(mesh, slots):
    """Vertices deduplicated within the mesh (same corner, normal and colour); one primitive per slot."""
    prims = []
    for slot in slots:
        verts, index, idx = [], {}, []
        for a, b, c, col, uvs, s in mesh.tris:
            if s != slot:
                continue
            n = norm(cross(sub(b, a), sub(c, a)))
            for k, p in enumerate((a, b, c)):
                uv = uvs[k] if uvs else (0.0, 0.0)
                # glTF frame: x mirrored
                key = (round(-p[0], 5), round(p[1], 5), round(p[2], 5), round(-n[0], 4), round(n[1], 4), round(n[2], 4),
                       col[k], round(uv[0], 4), round(uv[1], 4))
                if key not in index:
                    index[key] = len(verts)
                    verts.append(key)
                idx.append(index[key])
        if not idx:
            continue
        # mirroring turns clockwise (engine) into the glTF's counter-clockwise only after swapping two corners
        for t in range(0, len(idx), 3):
            idx[t + 1], idx[t + 2] = idx[t + 2], idx[t + 1]
        prims.append((slot, verts, idx))
    return prims


def write_gltf(path, roots, materials, textures=None):
    """roots: top Nodes; materials: Material list (the first is the default slot 0 of every mesh
    whose node names none). Returns {path + ".gltf": text bytes, path + ".bin": bytes}."""
    textures = list(textures or [])
    name = path.split("/")[-1]
    mat_index = {m.name: i for i, m in enumerate(materials)}
    buf = bytearray()
    views, accessors, meshes, nodes = [], [], [], []

    def view(data, target):
        while len(buf) % 4:
            buf.append(0)
        views.append({"buffer": 0, "byteOffset": len(buf), "byteLength": len(data), "target": target})
        buf.extend(data)
        return len(views) - 1

    mesh_ids = {}

    def add_mesh(m, mats):
        key = (id(m), tuple(mats))
        if key in mesh_ids:
            return mesh_ids[key]
        slots = sorted({t[5] for t in m.tris})
        prims = []
        for slot, verts, idx in _pack_mesh(m, slots):
            pos = b"".join(struct.pack("<3f", v[0], v[1], v[2]) for v in verts)
            nrm = b"".join(struct.pack("<3f", v[3], v[4], v[5]) for v in verts)
            col = b"".join(struct.pack("<4B", *(int(round(255 * (to_linear(c) if i < 3 else c))) for i, c in enumerate(v[6])))
                           for v in verts)
            xs = [v[0] for v in verts]
            ys = [v[1] for v in verts]
            zs = [v[2] for v in verts]
            attrs = {}
            accessors.append({"bufferView": view(pos, 34962), "componentType": 5126, "count": len(verts), "type": "VEC3",
                              "min": [min(xs), min(ys), min(zs)], "max": [max(xs), max(ys), max(zs)]})
            attrs["POSITION"] = len(accessors) - 1
            accessors.append({"bufferView": view(nrm, 34962), "componentType": 5126, "count": len(verts), "type": "VEC3"})
            attrs["NORMAL"] = len(accessors) - 1
            accessors.append({"bufferView": view(col, 34962), "componentType": 5121, "normalized": True,
                              "count": len(verts), "type": "VEC4"})
            attrs["COLOR_0"] = len(accessors) - 1
            if any(v[7] or v[8] for v in verts):
                uv = b"".join(struct.pack("<2f", v[7], v[8]) for v in verts)
                accessors.append({"bufferView": view(uv, 34962), "componentType": 5126, "count": len(verts), "type": "VEC2"})
                attrs["TEXCOORD_0"] = len(accessors) - 1
            big = len(verts) > 65535
            ib = b"".join(struct.pack("<I" if big else "<H", i) for i in idx)
            accessors.append({"bufferView": view(ib, 34963), "componentType": 5125 if big else 5123, "count": len(idx),
                              "type": "SCALAR"})
            mat = mats[min(slot, len(mats) - 1)]
            prims.append({"attributes": attrs, "indices": len(accessors) - 1, "material": mat_index[mat]})
        meshes.append({"name": m.name, "primitives": prims})
        mesh_ids[key] = len(meshes) - 1
        return mesh_ids[key]

    def add_node(n):
        d = {"name": n.name}
        if any(n.position):
            d["translation"] = [round(-n.position[0], 5), round(n.position[1], 5), round(n.position[2], 5)]
        if any(n.rotation):
            qx, qy, qz, qw = euler_to_quat(n.rotation)
            d["rotation"] = [round(qx, 6), round(-qy, 6), round(-qz, 6), round(qw, 6)]
        if tuple(n.scale) != (1, 1, 1):
            d["scale"] = list(n.scale)
        nodes.append(d)
        i = len(nodes) - 1
        if n.mesh is not None and n.mesh.tris:
            d["mesh"] = add_mesh(n.mesh, n.materials or [materials[0].name])
        kids = [add_node(c) for c in n.children]
        if kids:
            d["children"] = kids
        return i

    top = [add_node(r) for r in roots]
    used_ext = ["KHR_materials_unlit"] if any(m.unlit for m in materials) else []
    doc = {"asset": {"version": "2.0", "generator": "Culprit Dash scripts/lowpoly.py"}}
    if used_ext:
        doc["extensionsUsed"] = used_ext
    doc.update({"scene": 0, "scenes": [{"nodes": top}], "nodes": nodes, "meshes": meshes,
                "materials": [m.to_json(textures) for m in materials]})
    if textures:
        doc["images"] = [{"uri": t} for t in textures]
        doc["samplers"] = [{"magFilter": 9729, "minFilter": 9987, "wrapS": 10497, "wrapT": 10497}]
        doc["textures"] = [{"sampler": 0, "source": i} for i in range(len(textures))]
    doc["accessors"] = accessors
    doc["bufferViews"] = views
    doc["buffers"] = [{"byteLength": len(buf), "uri": name + ".bin"}]
    text = json.dumps(doc, separators=(",", ":"))
    return {path + ".gltf": (text + "\n").encode("utf-8"), path + ".bin": bytes(buf)}


def data_uri_gltf(roots, materials):
    """One self-contained .gltf (the buffer inline as a data URI), for small test fixtures."""
    files = write_gltf("fixture", roots, materials)
    doc = json.loads(files["fixture.gltf"])
    doc["buffers"][0]["uri"] = "data:application/octet-stream;base64," + base64.b64encode(files["fixture.bin"]).decode()
    return (json.dumps(doc, indent=1) + "\n").encode("utf-8")


def write_files(root, written, script, check=None):
    """Writes {relative path: text or bytes} under root, or with check (by default: --check on the
    command line) only reports (exit code 1) the files that differ from what the script writes."""
    import os
    import sys
    if check is None:
        check = "--check" in sys.argv
    differ = []
    for rel, text in sorted(written.items()):
        path = os.path.join(root, rel)
        data = text if isinstance(text, bytes) else text.encode("utf-8")
        old = open(path, "rb").read() if os.path.exists(path) else None
        if old == data:
            continue
        if check:
            differ.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    if differ:
        print("files differ from %s: %s" % (script, ", ".join(differ)))
        return 1
    return 0
