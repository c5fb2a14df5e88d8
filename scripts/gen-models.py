#!/usr/bin/env python3
"""Writes the game's models (content/models/*.gltf + .bin) and the small model of the engine's tests,
from the shapes below and scripts/lowpoly.py. The files are committed: building and running never
need this script. Run it after changing a shape; `--check` exits 1 when a written file differs.

    scripts/gen-models.py [--check]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import art  # noqa: E402
from lowpoly import Material, Mesh, Node, data_uri_gltf, write_files, write_gltf  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
written = {}


def fixture():
    """tests/engine/data/models/fixture.gltf: two roots, a mesh shared by two nodes, two sub-meshes."""
    cube = Mesh("Cube")
    cube.box((0, 0, 0), (1, 1, 1), "#ff0000")
    cube.box((0, 1, 0), (0.5, 0.5, 0.5), "#0000ff")
    for t in cube.tris[12:]:
        cube.tris[cube.tris.index(t)] = t[:5] + (1,)
    body = Node("Body", cube, position=(1, 2, 3), rotation=(0, 90, 0), materials=["Red", "Blue"],
                children=[Node("Arm", cube, position=(0.5, 0, 0), scale=(2, 1, 1), materials=["Red", "Blue"])])
    hat = Node("Hat", position=(0, 3, 0))
    mats = [Material("Red", "#ff0000"), Material("Blue", "#0000ff", unlit=True),
            Material("Glow", "#ffc93c", emissive="#ffc93c", additive=True)]
    written["tests/engine/data/models/fixture.gltf"] = data_uri_gltf([body, hat], mats)


def model(name, roots_and_materials):
    roots, materials = roots_and_materials
    written.update({"content/" + k: v for k, v in write_gltf("models/" + name, roots, materials).items()})


def main():
    fixture()
    model("runner", art.runner())
    model("runner_skins", art.runner_skins())
    for kind in art.KINDS:
        files, _, _ = art.suspect(kind)
        model("person_" + kind.lower(), files)
    model("pickups", art.pickups())
    model("gates", art.gates())
    model("props", art.props())
    model("ground", art.ground())
    return write_files(ROOT, written, "scripts/gen-models.py")

if __name__ == "__main__":
    sys.exit(main())
