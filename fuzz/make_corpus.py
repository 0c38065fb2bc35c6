#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets.

corpus/document/: document files. ok_* are complete documents that load;
bad_* are damaged ones that must be refused; anything else (files the
fuzzer found) must only load or fail without a fault. Seeds named *_full_*
hold a model's own block; the others frame the model-data base block.
corpus/dib/: .bmp files and stored picture records.
corpus/legacy_cable/: old cable parameter files (.cab); ok_* are read,
bad_* are refused and change nothing.
corpus/legacy_network/: old network parameter files (.ntw); ok_* are read,
bad_* are refused and change nothing.
corpus/legacy_patch/: old patch parameter files (.ptc); ok_* are read,
bad_* are refused with a message and change nothing.
corpus/legacy_neuron/: old nerve-cell parameter files (.nrn); ok_* are read,
bad_* are refused and change nothing.
corpus/legacy_hh/: old Hodgkin-Huxley parameter files (.hh) of versions 1.1,
2.0a and 3.0a; ok_* are read, bad_* are refused and change nothing.
corpus/rtf/: notes in rich text, whole and damaged.
corpus/channel/: channel records (.chn files); ok_* load, bad_* are refused,
old_* are old-generation records (read while an old nerve-cell file is read).
corpus/formula/: formula texts; ok_* compile, bad_* do not.
corpus/tutorial/: tutorial files; the fuzz target and the replay take a
page to exist unless its path holds "missing". ok_* have pages, bad_* are
refused.

Run from anywhere: python3 fuzz/make_corpus.py
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def dword(v):
    return struct.pack('<I', v & 0xFFFFFFFF)


def word(v):
    return struct.pack('<H', v & 0xFFFF)


def string(s):
    b = s.encode('latin-1')
    assert len(b) < 255
    return bytes([len(b)]) + b


NOTES = (b'{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}'
         b'\\viewkind4\\uc1\\pard\\f0\\fs20 Notes\\par\n}\n')


def annotation(text, x=20.0, y=10.0):
    face = b'Ms Sans Serif'.ljust(32, b'\0')
    return (struct.pack('<ff', x, y) + dword(1234) + string('Annotation') + dword(0x0000FF)
            + string(text) + dword(-11) + dword(0) + dword(0) + dword(0) + dword(400)
            + bytes([0, 0, 0, 0, 2, 2, 1, 0x20]) + face + dword(1234))


def annotation_list(texts):
    out = word(len(texts))
    for i, t in enumerate(texts):
        if i == 0:  # the class, then its object: indices 1 and 2
            out += word(0xFFFF) + word(1) + word(len('CAnnotation')) + b'CAnnotation'
        else:
            out += word(0x8001)
        out += annotation(t)
    return out + dword(1234)


def base_block(texts=(), allowed=1, slow=0):
    return dword(allowed) + dword(slow) + annotation_list(list(texts)) + dword(1234)


def double(v):
    return struct.pack('<d', v)


def goldman_block(mode=0, ion=0, cl_in=75.0):
    """A Goldman block (it holds no base block) with the new model's values."""
    values = [cl_in, 560.0, 0.45, 400.0, 20.0, 1.0, 54.95, 50.0, 440.0, 0.04, 20.0]
    flags = [1, 1, 1, 1] + [1] * 14
    return (dword(1234) + dword(mode) + b''.join(double(v) for v in values)
            + b''.join(dword(f) for f in flags) + dword(ion) + dword(1234))


def document(model=0, pane=3, read_only=0, link=(0, None), block=None,
             version='Voltaris v 4.2', notes=NOTES):
    out = string(version) + dword(2) + dword(model) + dword(pane) + dword(read_only) + dword(1234)
    kind, text = link
    out += dword(kind)
    if kind:
        out += string(text)
    out += dword(1234)
    out += base_block() if block is None else block
    out += string('endCheck') + notes
    return out


def bmp(width, height, bits, pixels, palette=b'', compression=0, colours=0, header=40):
    offset = 14 + header + len(palette) + (12 if compression == 3 and header == 40 else 0)
    info = (dword(header) + dword(width) + dword(height) + word(1) + word(bits)
            + dword(compression) + dword(len(pixels)) + dword(0) + dword(0) + dword(colours)
            + dword(0))
    info += b'\0' * (header - 40)
    return b'BM' + dword(offset + len(pixels)) + dword(0) + dword(offset) + info + palette + pixels


def record(file_bytes):
    return word(0x4142) + dword(len(file_bytes)) + file_bytes


def write(folder, name, data):
    os.makedirs(os.path.join(HERE, 'corpus', folder), exist_ok=True)
    with open(os.path.join(HERE, 'corpus', folder, name), 'wb') as f:
        f.write(data)


def documents():
    good = document()
    write('document', 'ok_default.vtx', good)
    for m in range(1, 6):
        write('document', 'ok_model%d.vtx' % m, document(model=m, pane=m % 5))
    write('document', 'ok_local_link.vtx', document(link=(1, 'page.html')))
    write('document', 'ok_web_link.vtx', document(link=(2, 'http://example.org/start.html')))
    write('document', 'ok_old_version_upper_case.vtx', document(version='VOLTARIS V 4.0'))
    write('document', 'ok_annotations.vtx',
          document(block=base_block(['First label', 'Second label'], allowed=0, slow=3)))
    write('document', 'ok_no_notes.vtx', document(notes=b''))
    # A new patch document with its whole block; the corpus test reads every
    # model's block as the base block, so this seed is named for neither outcome.
    write('document', 'patch_default.vtx', document(model=1, pane=3, block=patch_block()))

    # Seeds named *_full_* are read with the models' own data classes.
    write('document', 'ok_full_goldman_default.vtx', document(model=4, pane=2, block=goldman_block()))
    write('document', 'ok_full_goldman_passive.vtx',
          document(model=4, pane=3, block=goldman_block(mode=1, ion=5, cl_in=52.38)))
    write('document', 'bad_full_goldman_ion.vtx', document(model=4, block=goldman_block(ion=6)))
    write('document', 'bad_full_goldman_cl_in.vtx', document(model=4, block=goldman_block(cl_in=0.0)))
    write('document', 'ok_full_cable_default.vtx', document(model=2, pane=3, block=cable_block()))
    write('document', 'bad_full_cable_diameter.vtx', document(model=2, block=cable_block(diameter=0.0)))
    write('document', 'ok_full_network_default.vtx', document(model=3, pane=2, block=network_block()))
    write('document', 'bad_full_network_endpoint.vtx', document(model=3, block=network_block(target=2)))
    write('document', 'bad_full_network_size.vtx', document(model=3, block=network_block(size=0.0)))

    write('document', 'bad_empty.vtx', b'')
    write('document', 'bad_version.vtx', document(version='Voltaris v 3.0'))
    write('document', 'bad_html.vtx', b'<HTML><body>not a document</body></HTML>\n')
    write('document', 'bad_truncated_frame.vtx', good[:30])
    write('document', 'bad_truncated_block.vtx', good[:50])
    write('document', 'bad_model_number.vtx', document(model=9))
    write('document', 'bad_huge_annotation_count.vtx',
          document(block=dword(1) + dword(0) + word(0xFFFF) + dword(0x7FFFFFFF)))
    write('document', 'bad_unknown_class.vtx',
          document(block=dword(1) + dword(0) + word(1) + word(0xFFFF) + word(1) + word(12)
                   + b'CNoSuchClass' + dword(1234) + dword(1234)))
    write('document', 'bad_class_index.vtx',
          document(block=dword(1) + dword(0) + word(1) + word(0x8005) + dword(1234) + dword(1234)))
    write('document', 'bad_link_length.vtx', good[:35] + dword(2) + b'\xff\xff\xff' + dword(1 << 30))


def patch_block():
    out = dword(1234) + dword(0) + dword(0)
    for v in (1000.0, 250.0, 1.0, 2000.0, 2000.0, 100.0, 500.0, 1.0, 1000.0, 500.0, 500.0, 100.0):
        out += struct.pack('<d', v)
    out += struct.pack('<d', 1000.0) * 20
    out += b''.join(dword(f) for f in (0, 0, 0, 0, 1))
    out += struct.pack('<dd', 4.0, 4.0) + dword(1) * 9 + dword(1) + dword(1234)
    return out + base_block()


def rgb(r, g, b):
    return r | (g << 8) | (b << 16)


CABLE_COLOURS = [rgb(128, 128, 0), rgb(255, 0, 0), rgb(0, 0, 255), rgb(0, 255, 255), rgb(0, 255, 0),
                 rgb(255, 0, 255)]
PALETTE = [rgb(0, 0, 0), rgb(128, 0, 0), rgb(0, 128, 0), rgb(0, 0, 128), rgb(128, 128, 0), rgb(0, 128, 128),
           rgb(128, 0, 128), rgb(128, 128, 128), rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255),
           rgb(255, 255, 0), rgb(0, 255, 255), rgb(255, 0, 255)]


def cable_derived(diameter=20.0, ri=0.1, cm=1.0, rm=10.0):
    pi = 3.14159265359
    r = diameter * 5e-5
    ra = ri * 1000.0 / (pi * r * r)
    rml = rm * 1000.0 / (2.0 * pi * r)
    lam = math.sqrt(rml / ra)
    return 0.5 * math.sqrt(rml * ra) * 1e-6, 10.0 * lam, cm * 1e-6 * (rm * 1000.0) * 1000.0


def cable_block(diameter=20.0):
    """A new cable model's block, its derived constants computed."""
    rin, space, tau = cable_derived()
    d = lambda *v: b''.join(struct.pack('<d', x) for x in v)
    out = dword(1234) + d(diameter, 0.1, 1.0, 10.0, rin, space, tau, 5.0, 1.0, 1.0, 2.0, 12.0, 5.0, 5.0)
    out += dword(500) + dword(1) + dword(0) + d(0.0, 1.0, 2.0, 3.0, 4.0)
    out += dword(1) + dword(3) + d(5.0, 0.0) + dword(1) + dword(1) + d(2.0, 0.0)
    out += b''.join(dword(1) + dword(c) for c in CABLE_COLOURS)
    out += dword(1) * 11 + dword(1234)
    empty_list = word(0) + dword(1234)
    scope = (base_block() + dword(1234) + dword(1) + d(30.0, 0.0) + dword(0) + dword(0) + dword(1)
             + b''.join(dword(c) for c in PALETTE) + empty_list * 3 + dword(1234))
    return out + scope + dword(1234)


def old_annotation(text, first):
    out = word(0xFFFF) + (word(1) + word(len('CAnnotation')) + b'CAnnotation' if first else b'')
    out += word(10) + word(20) + word(5) + word(6) + string(text) + dword(rgb(0, 0, 255))
    out += word(40) + word(12) + word(0) + word(0) + word(0) + word(0) + word(400)
    return out + bytes(8) + bytes(32)


def cab(banner='Voltaris for Windows: Cable parameter file version 3.0a', extras=True, diameter=12.0,
        steps=700, mode=1):
    d = lambda *v: b''.join(struct.pack('<d', x) for x in v)
    out = string(banner) + word(1) + word(1 if extras else 0) + word(0) + word(3)
    out += d(diameter, 0.2, 2.0, 7.0) + d(2.0, -1.0, 1.0, 10.0, 4.0, 6.0) + d(8.0) + d(0.0, 0.5, 1.5, 2.5, 6.0)
    out += d(40.0) + word(steps) + word(mode) + word(0)
    out += word(1) + d(20.0, -5.0) + word(4) + word(0) + d(3.0, -1.0) + word(2)
    out += b''.join(word(t % 2) + dword(rgb(t, 2 * t, 3 * t)) for t in range(6))
    out += b''.join(dword(rgb(i, i, i)) for i in range(14))
    out += word(0) + word(1) * 7 + word(0) + word(0) + word(1) + word(0) + word(1) + word(1)
    out += dword(0) * 3 + word(0) + dword(55) + dword(5) + dword(6) + word(1)
    if extras:
        out += word(1) + old_annotation('Results note', True)
        out += word(2) + old_annotation('Setup note', False) + old_annotation('Another', False)
        out += word(2) + word(30) + word(60) + word(1) + word(45)
        out += word(0) * 8 + struct.pack('<hhhh', -50, 10, 400, 300)
        out += record(bmp(3, 2, 24, bytes([255] * 3 + [0] * 3 + [0, 255, 0]) + b'\0\0\0'
                          + bytes([0, 0, 255] * 3) + b'\0\0\0'))
    return out


def legacy_cable():
    os.makedirs(os.path.join(HERE, 'corpus', 'legacy_cable'), exist_ok=True)
    good = cab()
    write('legacy_cable', 'ok_extras.cab', good)
    write('legacy_cable', 'ok_no_extras.cab', cab(extras=False))
    write('legacy_cable', 'bad_banner.cab', cab('Voltaris for Windows: Cable parameter file version 2.0a'))
    write('legacy_cable', 'bad_truncated.cab', good[:200])
    write('legacy_cable', 'bad_truncated_picture.cab', good[:-6])
    write('legacy_cable', 'bad_diameter.cab', cab(diameter=0.0))
    write('legacy_cable', 'bad_steps.cab', cab(steps=0))
    write('legacy_cable', 'bad_mode.cab', cab(mode=2))
    write('legacy_cable', 'bad_annotation_count.cab', good[:good.index(b'Results note') - 30] + word(0xFFFF)
          + dword(0x7FFFFFFF))


def ptc(banner='Voltaris for Windows: PATCH parameter file version 3.0a', scheme=3, rate=750.0,
        flag=1, print_settings=True):
    out = string(banner) + word(0) + word(0) + word(5) + word(scheme)
    out += struct.pack('<d', rate) + b''.join(struct.pack('<d', 10.0 * i) for i in range(1, 12))
    out += b''.join(struct.pack('<d', 100.0 + i) for i in range(20))
    out += word(flag) + word(0) * 3 + word(1)
    out += struct.pack('<dd', 8.0, 2.0) + word(1) * 9 + word(1)
    if print_settings:
        out += dword(0) * 3 + word(0) + dword(40) + dword(10) + dword(10) + word(1)
    return out


def legacy_patch():
    os.makedirs(os.path.join(HERE, 'corpus', 'legacy_patch'), exist_ok=True)
    good = ptc()
    write('legacy_patch', 'ok_v30a.ptc', good)
    write('legacy_patch', 'ok_v20a.ptc',
          ptc('Voltaris for Windows: PATCH parameter file version 2.0a', print_settings=False))
    write('legacy_patch', 'bad_banner.ptc', ptc('Voltaris for Windows: HH parameter file version 3.0a'))
    write('legacy_patch', 'bad_truncated.ptc', good[:120])
    write('legacy_patch', 'bad_scheme.ptc', ptc(scheme=4))
    write('legacy_patch', 'bad_rate.ptc', ptc(rate=-1.0))
    write('legacy_patch', 'bad_flag.ptc', ptc(flag=2))



HH_BANNER = 'Voltaris for Windows: HH parameter file version %s'


def hh_annotation(text, first):
    """One annotation of an old file: the class on the first, its index after."""
    tag = word(0xFFFF) + word(1) + word(len('CAnnotation')) + b'CAnnotation' if first else word(0x8001)
    out = tag + word(10) + word(20) + word(5) + word(6) + string(text) + dword(rgb(0, 0, 255))
    out += word(40) + word(12) + word(0) + word(0) + word(0) + word(0) + word(400)
    return out + bytes(8) + bytes(32)


def hh(version='3.0a', banner=None, clamp=0, duration=20.0, temperature=12.5, axis_size=None,
       notes=b'Old notes', notes_length=None, setup_notes=('Old 0',), picture=None, results_notes=()):
    """An old Hodgkin-Huxley file: `version` is '1.1', '2.0a' or '3.0a';
    `picture` is the stored bitmap record, whose presence adds the Results
    view's datum lines, annotations, trace labels and frame."""
    v3, v2 = version == '3.0a', version in ('2.0a', '3.0a')
    d = lambda *v: b''.join(double(x) for x in v)
    out = string(banner or HH_BANNER % version) + word(clamp)
    out += d(*[100.0 + i for i in range(12)]) + word(0)
    for a in range(7):
        out += d(10.0 + a, -10.0 - a) + word(1 if a % 2 == 0 else 0)
        if v3:
            out += word(a % 3 + 1 if axis_size is None else axis_size)
    out += b''.join(word(1) + word(1 if t < 3 else 0) + dword(rgb(t, 2 * t, 3 * t)) for t in range(13))
    out += b''.join(dword(rgb(i, i, i)) for i in range(14))
    out += d(duration, 11.0, 12.0, 1.5, 2.5, 8.5, -60.0, 10.0, 3.0)
    if v3:
        out += d(5.0) + word(3) + word(4) + word(0)
    out += d(400.0, 50.0, 20.0, 300.0) + word(1) + word(0) + word(1)
    out += d(temperature, 110.0, 30.0, 0.4, 1.2, 0.02) + word(7) + word(0) * 11
    out += b''.join(word(1 if i != 1 else 0) for i in range(10)) + word(1) * 3 + word(1)
    out += word(1) * 5 + word(1) + word(1 if picture is not None else 0)
    if v2:
        out += word(0) * 5 + d(1.25, 30.0, 4.0, 2.0, 0.75) + word(0) * 4 + d(0.1, 0.2, 0.3, 0.4)
    if v3:
        out += word(0) + word(0) + dword(0) * 3 + word(1) + dword(55) + dword(5) + dword(6) + word(0)
    out += dword(len(notes) if notes_length is None else notes_length) + notes
    out += word(len(setup_notes)) + b''.join(hh_annotation(t, i == 0) for i, t in enumerate(setup_notes))
    if picture is not None:
        out += word(2) + word(30) + word(60) + word(1) + word(45)
        out += word(len(results_notes))
        out += b''.join(hh_annotation(t, not setup_notes and i == 0) for i, t in enumerate(results_notes))
        out += word(1) + b''.join(word(100 + i) + word(200 + i) for i in range(13))
        out += word(0) * 8 + struct.pack('<hhhh', -50, 10, 5000, 300) + picture
    return out


def legacy_hh():
    p24 = record(bmp(3, 2, 24, bytes([255] * 3 + [0] * 3 + [0, 255, 0]) + b'\0\0\0'
                     + bytes([0, 0, 255] * 3) + b'\0\0\0'))
    for v in ('1.1', '2.0a', '3.0a'):
        write('legacy_hh', 'ok_v%s.hh' % v.replace('.', ''), hh(v))
    write('legacy_hh', 'ok_v30a_picture.hh',
          hh(setup_notes=('Setup note', 'Another'), picture=p24, results_notes=('Results note',)))
    write('legacy_hh', 'ok_v11_picture.hh', hh('1.1', setup_notes=(), picture=p24, results_notes=('Only',)))
    write('legacy_hh', 'ok_v20a_voltage_clamp.hh', hh('2.0a', clamp=1, notes=b'Two\r\nlines {x}\xe9'))
    good = hh(picture=p24)
    write('legacy_hh', 'bad_banner.hh', hh(banner=HH_BANNER % '4.0'))
    write('legacy_hh', 'bad_patch_banner.hh', hh(banner='Voltaris for Windows: PATCH parameter file version 3.0a'))
    write('legacy_hh', 'bad_truncated.hh', good[:300])
    write('legacy_hh', 'bad_truncated_picture.hh', good[:-6])
    write('legacy_hh', 'bad_clamp_mode.hh', hh(clamp=2))
    write('legacy_hh', 'bad_axis_size.hh', hh(axis_size=0))
    write('legacy_hh', 'bad_duration.hh', hh(duration=0.0))
    write('legacy_hh', 'bad_nan_temperature.hh', hh('1.1', temperature=float('nan')))
    write('legacy_hh', 'bad_temperature.hh', hh('2.0a', temperature=31.0))
    write('legacy_hh', 'bad_notes_length.hh', hh(notes_length=100000))
    # The Setup annotations hold an object of another class.
    other = word(1) + word(0xFFFF) + word(1) + word(len('CVertDatumLine')) + b'CVertDatumLine' + word(30)
    write('legacy_hh', 'bad_annotation_class.hh', hh(setup_notes=())[:-2] + other)


NETWORK_SPIKING = {0: ('nicotinic ACh', -10, 0.5, 3, 1.5, 100, 0, 0),
                   1: ('hyperpolarizing IPSP', -70, 0.5, 10, 1.5, 100, 0, 0),
                   2: ('depolarizing IPSP', -55, 0.5, 3, 1.0, 100, 0, 0),
                   3: ('NMDA type', -10, 0.1, 50, 1.0, 1.0, 1, 0),
                   4: ('Hebbian ACh type', -10, 0.1, 3, 1.0, 1.0, 0, 1)}
NETWORK_NONSPIKING = {0: ('nicotinic ACh type', -10, 0.5, -65, -20), 1: ('hyperpolarising IPSP', -70, 0.5, -55, -40),
                      2: ('depolarising IPSP', -55, 0.5, -60, -40)}
NETWORK_ELECTRICAL = {0: ('non-rectifying synapse', 0.2, 0.2, 0, 0), 1: ('rectifying synapse', 0.1, 0.3, 10, 30)}


def network_types():
    d = lambda *v: b''.join(struct.pack('<d', x) for x in v)
    cyan = rgb(0, 255, 255)
    out = b''
    for t in range(26):
        desc, eq, g, decay, facil, fdecay, vd, hebb = NETWORK_SPIKING.get(t, ('', -10, 0.0, 3, 1.5, 100, 0, 0))
        out += (string('Network Synapse') + string(desc) + dword(cyan) + dword(t) + string('Network Spiking Synapse')
                + d(eq, g, decay, facil, fdecay) + dword(vd) + d(5.0, -30.0, -60.0) + dword(hebb)
                + d(1.0, 10.0, 20.0) + dword(1) + d(10000.0, 1.0))
        desc, eq, g, th, sat = NETWORK_NONSPIKING.get(t, ('', -10, 0.5, -65, -20))
        out += (string('Network Synapse') + string(desc) + dword(cyan) + dword(t)
                + string('Network Non-Spiking Synapses') + d(eq, g, th, sat))
        desc, lo, hi, th, sat = NETWORK_ELECTRICAL.get(t, ('', 0.2, 0.2, 0, 0))
        out += (string('Network Synapse') + string(desc) + dword(cyan) + dword(t)
                + string('Network Electrical Synapse') + d(lo, hi, th, sat))
    return out


def network_neuron(x, y, size=1.0):
    d = lambda *v: b''.join(struct.pack('<d', v_) for v_ in v)
    return (struct.pack('<ff', x / 2.0, y / 2.0) + dword(1234) + string('Network Neuron') + dword(0)
            + (d(0.0) + dword(0)) * 26 + d(0.0, 0.0)
            + d(-60.0, size, 5.0, -40.0, 0.3, 10.0, 1.0, 3.0, 0.0, -30.0, 0.1, 20.0, -90.0, -0.1, 7500.0)
            + string('normal') + dword(rgb(255, 255, 0)) + dword(1234))


def new_class(name):
    """The tag of the first object of a class: indices go to the class, then the object."""
    return word(0xFFFF) + word(1) + word(len(name)) + name.encode('latin-1')


def network_connexion(source=0, target=1):
    d = lambda *v: b''.join(struct.pack('<d', x) for x in v)
    return (string('Network Connexion') + struct.pack('<ff', -0.5, -0.5) + dword(1234)
            + dword(source) + dword(target) + dword(0) + dword(0) + d(3.0) + dword(1234))


def addin(x=40.0, y=0.0):
    """The record of a datum line: the add-in's own."""
    return struct.pack('<ff', x, y) + dword(1234)


def network_block(size=1.0, target=1, neurons=None, connexions=None, setup_annotations=None,
                  results_lists=None, step=0.5, slow=0):
    """A new network as the editor first shows it: two neurons joined 1 -> 2.
    The lists (their count and objects, without the marker) can be replaced;
    in the index map the neuron class is 1 and the connexion class 4."""
    d = lambda *v: b''.join(struct.pack('<d', x) for x in v)
    out = dword(1234) + dword(1) + dword(1) + dword(50) + dword(1) + d(-40.0, -70.0, 4.0, -1.0) + dword(0)
    out += dword(1) + d(30.0, 50.0, 100.0) + dword(1) + d(-20.0, 200.0, 25.0)
    out += dword(1) + dword(0) * 6
    for drug in (('alpha BT', 'a', 'a', ''), ('picrotoxin', 'bc', 'bc', ''), ('NEM', '', '', 'abcdefghijklmnopqrstuvwxyz'),
                 ('', '', '', '')):
        out += b''.join(string(s) for s in drug)
    out += dword(0) + dword(0) + dword(1) + dword(0) + dword(2) + dword(0) + dword(0) + dword(1)
    colours = [rgb(255, 0, 0), rgb(0, 128, 0)] + [rgb(0, 128, 128)] * 3
    for i in range(5):
        out += d(10.0, -70.0) + dword(1 if i < 2 else 0) + dword(0 if i == 0 else 1) + dword(colours[i]) + dword(1)
    out += d(10.0, -70.0) + dword(0)
    out += b''.join(dword(c) * 3 for c in PALETTE)
    out += dword(0) + d(0.0) + d(1.0, -70.0, 200.0, 2.0) + b''.join(dword(c) for c in PALETTE)
    out += dword(1) * 9 + dword(0) + d(0.0, 1000.0) + d(-1.0, 4.0) + dword(1) + dword(0) + dword(1234)
    out += network_types()
    if neurons is None:
        neurons = (word(2) + new_class('CNetworkNeuron') + network_neuron(222, 48, size)
                   + word(0x8001) + network_neuron(322, 48))
    if connexions is None:
        connexions = word(1) + new_class('CNetworkConnexion') + network_connexion(0, target)
    annotations = word(0) if setup_annotations is None else setup_annotations
    lists = results_lists or (word(0), word(0), word(0))
    base = dword(1) + dword(slow) + annotations + dword(1234) + dword(1234)
    scope = (base + dword(1234) + dword(1) + d(300.0, step) + dword(0) + dword(0) + dword(1)
             + b''.join(dword(c) for c in PALETTE) + b''.join(l + dword(1234) for l in lists)
             + dword(1234))
    return out + neurons + dword(1234) + connexions + dword(1234) + dword(1234) + scope + dword(1234)


def wrong_class_documents():
    """Lists holding an object of another class, or an empty entry: each is refused
    before the object is made, and the open document stays as it was."""
    neuron = word(0x8001) + network_neuron(100, 48)  # a neuron of the class entered first
    no_cx = word(0)
    cases = {
        'neurons_hold_connexion': dict(neurons=word(1) + new_class('CNetworkConnexion') + network_connexion(),
                                       connexions=no_cx),
        'neurons_hold_empty_entry': dict(neurons=word(1) + word(0), connexions=no_cx),
        'connexions_hold_neuron': dict(connexions=word(1) + neuron),
        'connexions_hold_annotation': dict(connexions=word(1) + new_class('CAnnotation') + annotation('A')),
        'connexions_hold_empty_entry': dict(connexions=word(1) + word(0)),
        'setup_annotations_hold_neuron': dict(setup_annotations=word(1) + neuron),
        'results_annotations_hold_datum_line':
            dict(results_lists=(word(1) + new_class('CVertDatumLine') + addin(), word(0), word(0))),
        'vertical_lines_hold_horizontal_line':
            dict(results_lists=(word(0), word(1) + new_class('CHorzDatumLine') + addin(), word(0))),
        'horizontal_lines_hold_vertical_line':
            dict(results_lists=(word(0), word(0), word(1) + new_class('CVertDatumLine') + addin())),
        'horizontal_lines_hold_connexion':
            dict(results_lists=(word(0), word(0), word(1) + word(0x8004) + network_connexion())),
    }
    for name, lists in cases.items():
        write('document', 'bad_full_network_%s.vtx' % name, document(model=3, block=network_block(**lists)))
    # Every model's base block: a Setup annotation list holding a datum line.
    write('document', 'bad_annotations_hold_datum_line.vtx',
          document(block=dword(1) + dword(0) + word(1) + new_class('CVertDatumLine') + addin()
                   + dword(1234) + dword(1234)))
    # The nerve-cell channel list, made from the default nerve-cell document:
    # an empty entry, and an annotation, before its channels.
    with open(os.path.join(HERE, 'corpus', 'document', 'neuron_default.vtx'), 'rb') as f:
        neuron_doc = f.read()
    channels = new_class('CChannel')
    at = neuron_doc.index(channels) - 2
    count = struct.unpack('<H', neuron_doc[at:at + 2])[0]
    for name, entry in (('empty_entry', word(0)), ('annotation', new_class('CAnnotation') + annotation('A'))):
        write('document', 'bad_full_neuron_channels_hold_%s.vtx' % name,
              neuron_doc[:at] + word(count + 1) + entry + neuron_doc[at + 2:])


def network_time_steps():
    """The speed dialog's ranges hold for a loaded document too."""
    write('document', 'ok_full_network_step_limits.vtx', document(model=3, block=network_block(step=10.0, slow=1000000)))
    write('document', 'bad_full_network_step_zero.vtx', document(model=3, block=network_block(step=0.0)))
    write('document', 'bad_full_network_step_above.vtx', document(model=3, block=network_block(step=10.5)))
    write('document', 'bad_full_network_slow_down.vtx', document(model=3, block=network_block(slow=1000001)))


NTW_BANNERS = {'1.1': 'Voltaris for Windows: NETWORK parameter file version 1.1',
               '1.2': 'Voltaris for Windows: NETWORK parameter file version 1.2',
               '2.0a': 'Voltaris for Windows: NETWORK parameter file version 2.0a',
               '2.1a': 'Voltaris for Windows: NETWORK parameter file version 2.1a',
               '3.0a': 'Voltaris for Windows: NETWORK parameter file version 3.0a'}


def old_neuron(v, x, y, size=1.0, retain=False, memory=0):
    d = lambda *vals: b''.join(struct.pack('<d', q) for q in vals)
    out = word(0) + word(x) + word(y) + (d(0.0) + word(0)) * 15 + d(0.0, 0.0)
    out += d(-60.0, size, 5.0, -40.0, 0.3, 10.0, 1.0, 3.0, 0.0, -30.0, 0.1, 20.0, -90.0, -0.1, 7500.0)
    if v != '1.1':
        out += dword(rgb(255, 255, 0))
    if v == '2.0a' and retain:
        out += word(memory) + word(1 if memory else 0) + d(*([0.5] * memory))
    return out


def ntw(v='3.0a', banner=None, letters='abAB3u', positions=((10, 20), (110, 20)), code=0, source=0, target=1,
        size=1.0, retain=False, memory=0, trace_neuron=1, spacing=50, notes=b'Old notes', notes_length=None,
        cut=None):
    """An old network parameter file of version v: two neurons, one connexion."""
    d = lambda *vals: b''.join(struct.pack('<d', q) for q in vals)
    x1 = v in ('1.1', '1.2')
    out = string(banner or NTW_BANNERS[v]) + word(1) + word(1) + word(spacing)
    if not x1:
        out += word(1) + d(-40.0, -70.0)
        if v == '3.0a':
            out += d(4.0, -1.0)
        out += word(0)
    out += word(1) + d(30.0, 50.0, 100.0) + word(2) + d(-20.0, 200.0, 25.0) + d(0.5)
    out += word(1) + word(0) * 6
    drugs = [('NEMold', 'abc')] if not x1 else []
    drugs += [('drug2', letters), ('drug3', ''), ('', '')]
    for name, combined in drugs:
        out += string(name) + string(combined)
    if not x1:
        out += word(1) + word(1) + word(0)
    out += word(1) + word(0) + word(0) + word(1) + word(1) + d(300.0)
    for i in range(5):
        out += d(10.0, -70.0) + word(1 if i < 2 else 0) + word(trace_neuron if i == 1 else 0) + dword(rgb(255, 0, 0))
    if not x1:
        out += d(10.0, -70.0)
    out += b''.join(dword(c) for c in PALETTE)
    for t in range(15):
        if x1:
            vd = 1 if t == 3 else 0
            X, Y = (0.5, 0.0) if t < 3 else (2.0, 0.25) if t == 3 else (0.0, 0.0)
            out += d(-10.0, X, 3.0, 1.5, 100.0) + word(vd) + d(Y, -30.0, -60.0) + string('old type %d' % t)
            if v == '1.2':
                out += dword(rgb(0, 0, 255))
        else:
            out += (d(-10.0, 0.5 if t < 5 else 0.0, 3.0, 1.5, 100.0) + word(0) + word(0) + word(1 if t == 4 else 0)
                    + d(5.0, 1.0, 10.0, 20.0) + word(1) + d(10000.0, 1.0, -30.0, -60.0) + string('old type %d' % t)
                    + dword(rgb(0, 0, 255)))
    if not x1:
        out += word(1 if retain else 0)
    if v != '1.1':
        out += b''.join(dword(c) for c in PALETTE)
    for t in range(15):
        out += d(-10.0, 0.5, -65.0, -20.0) + string('ns %d' % t) + (dword(rgb(0, 255, 0)) if v != '1.1' else b'')
    if v != '1.1':
        out += b''.join(dword(c) for c in PALETTE)
    for t in range(15):
        out += d(0.2, 0.2, 0.0, 0.0) + string('el %d' % t) + (dword(rgb(0, 255, 0)) if v != '1.1' else b'')
    if v != '1.1':
        out += b''.join(dword(c) for c in PALETTE)
    out += d(0.0) + (b'' if x1 else d(2.0)) + d(-70.0, 200.0, 2.0)
    if v != '1.1':
        out += b''.join(dword(c) for c in PALETTE) * 2
    out += word(0)  # notes read-only
    out += word(1) * 3 + (b'' if x1 else word(1)) + word(1) * 3 + (b'' if x1 else word(1))
    if v in ('2.1a', '3.0a'):
        out += word(1) + word(1)
    out += word(0)  # no picture
    if v == '3.0a':
        out += (word(1) * 5 + word(0) + d(0.0, 1000.0) + d(-1.0, 4.0) + word(1) + dword(0) * 3 + word(0)
                + dword(40) + dword(10) + dword(10) + word(1) + word(0) + word(0))
    neurons = [old_neuron(v, x, y, size if i == 0 else 1.0, retain, memory) for i, (x, y) in enumerate(positions)]
    out += word(len(neurons))
    for i, r in enumerate(neurons):
        out += (word(0xFFFF) + word(1) + word(len('CNeuron')) + b'CNeuron') if i == 0 else word(0x8001)
        out += r
    cx = word(source) + word(target) + word(code) + d(3.0)
    if v in ('2.1a', '3.0a') and retain:
        cx += d(0.75, 0.6)
    # Class indices: 1 neuron class, 2 and 3 the neurons, 4 the connexion class.
    out += word(1) + word(0xFFFF) + word(1) + word(len('CConnexion')) + b'CConnexion' + cx
    out += word(0)  # Setup annotations
    if v != '1.1':
        out += word(0)
    out += dword(len(notes) if notes_length is None else notes_length) + notes
    return out[:cut] if cut else out


def legacy_network():
    os.makedirs(os.path.join(HERE, 'corpus', 'legacy_network'), exist_ok=True)
    for v in ('1.1', '1.2', '2.0a', '2.1a', '3.0a'):
        write('legacy_network', 'ok_v%s.ntw' % v.replace('.', ''), ntw(v))
    write('legacy_network', 'ok_v21a_memory.ntw', ntw('2.1a', retain=True))
    write('legacy_network', 'ok_v20a_lost_memory.ntw', ntw('2.0a', retain=True, memory=3))
    write('legacy_network', 'ok_trace_beyond.ntw', ntw(trace_neuron=7, spacing=5))
    write('legacy_network', 'bad_banner.ntw', ntw(banner='Voltaris for Windows: NETWORK parameter file version 4.0'))
    write('legacy_network', 'bad_endpoint.ntw', ntw(target=2))
    write('legacy_network', 'bad_code.ntw', ntw(code=45))
    write('legacy_network', 'bad_size.ntw', ntw(size=0.0))
    write('legacy_network', 'bad_nan_size.ntw', ntw(size=float('nan')))
    write('legacy_network', 'bad_notes_length.ntw', ntw(notes_length=100000))
    write('legacy_network', 'bad_truncated.ntw', ntw(cut=400))


def dibs():
    grey = bytes([0x80] * 3)
    p24 = bmp(3, 2, 24, bytes([255] * 3 + [0] * 3) + grey + b'\0\0\0'
              + bytes([0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0]))
    pal3 = bytes([0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0])
    p8 = bmp(2, 2, 8, bytes([0, 1, 0, 0, 2, 5, 0, 0]), pal3, colours=3)
    rle8 = bmp(4, 2, 8, bytes([4, 1, 0, 0, 0, 3, 2, 0, 1, 0, 1, 2, 0, 1]), pal3, 1, 3)
    rle4 = bmp(5, 2, 4, bytes([5, 0x12, 0, 0, 0, 3, 0x12, 0x30, 0, 1]), pal3, 2, 3)
    p1 = bmp(3, 1, 1, bytes([0xA0, 0, 0, 0]), bytes([0, 0, 0, 0, 255, 255, 255, 0]))
    masks = dword(0xF800) + dword(0x07E0) + dword(0x001F)
    p16 = bmp(2, 1, 16, bytes([0x00, 0xF8, 0x1F, 0x00]), masks, compression=3)
    p32 = bmp(1, 2, 32, bytes([1, 2, 3, 0, 4, 5, 6, 0]))
    v5 = bmp(1, 1, 24, bytes([9, 8, 7, 0]), header=124)
    core = (b'BM' + dword(14 + 12 + 6 + 4) + dword(0) + dword(14 + 12 + 6) + dword(12) + word(2)
            + word(1) + word(1) + word(1) + bytes([0, 0, 0, 255, 255, 255]) + bytes([0x40, 0, 0, 0]))
    for name, data in [('p24.bmp', p24), ('p8.bmp', p8), ('rle8.bmp', rle8), ('rle4.bmp', rle4),
                       ('p1.bmp', p1), ('p16_masks.bmp', p16), ('p32.bmp', p32), ('v5.bmp', v5),
                       ('core.bmp', core)]:
        write('dib', name, data)
    write('dib', 'record_p8.rec', record(p8))
    write('dib', 'record_empty.rec', record(b''))


def rtfs():
    head = (b'{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}'
            b'{\\f1\\froman\\fcharset2 Symbol;}}{\\colortbl ;\\red255\\green0\\blue0;}'
            b'\\viewkind4\\uc1\\pard ')
    runs = (b'\\f0\\fs20 plain \\b bold\\b0  \\i it\\i0  \\ul u\\ulnone  \\cf1 red\\cf0 '
            b'\\up6 up\\up0  \\dn5\\xvtwup-48 dn\\dn0  \\fs15\\xvtwfs146 small\\fs20 '
            b'{\\f1 abg\\\'b0} caf\\\'e9 \\u945?\\uc0\\u946 \\par\n')
    paras = (b'\\pard\\qc centre\\par\\pard\\qr right\\par\\pard{\\pntext\\f1\\\'b7\\tab}'
             b'{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\\'b7}}\\fi-200\\li200 bullet\\par\n')
    png = ('89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de'
           '0000000c4944415408d763f8ffff3f0005fe02fea7d6a4c30000000049454e44ae426082').encode()
    pict = b'{\\pict\\pngblip\\picw1\\pich1\\picwgoal300\\pichgoal300 ' + png + b'}'
    obj = (b'{\\object\\objemb{\\*\\objclass Paint.Picture}\\objw300\\objh300{\\*\\objdata 0105}'
           b'{\\result' + pict + b'}}')
    whole = head + runs + paras + b'a' + pict + b'b' + obj + b'c\\par\n}\n'
    write('rtf', 'ok_formats.rtf', whole)
    write('rtf', 'ok_empty_notes.rtf', head + b'\\f0\\fs20 \\par\n}\n')
    write('rtf', 'ok_skipped_groups.rtf', head + b'{\\*\\generator x;}{\\stylesheet{\\s0 N;}}'
          b'{\\field{\\*\\fldinst HYPERLINK y}{\\fldrslt link}}\\bin2 {}\\par}')
    write('rtf', 'bad_truncated.rtf', whole[:len(whole) // 2])
    write('rtf', 'bad_unclosed_picture.rtf', head + b'x{\\pict\\pngblip 8950')
    write('rtf', 'bad_binary_past_end.rtf', head + b'y\\bin99999999 ')
    write('rtf', 'ok_deep_nesting.rtf', head + b'{' * 2000 + b'deep' + b'}' * 2000 + b'}')
    # Characters the reader keeps that have a meaning of their own elsewhere:
    # U+FFFC outside an object, a symbol-font control code (no text).
    write('rtf', 'ok_replacement_character.rtf',
          head + b'\\f0 a\\u-4?b{\\f1 \\u-4087?\\u-4095?c}\\par\n}\n')
    # A character read before a default-font word that makes the symbol set
    # the default: it keeps the font it was read under.
    write('rtf', 'late_default_font.rtf', b'{{\\fonttbl\\f1\\fcharset2}\\u-4095?\\deff1')


NA_FORMULAS = ['0.2*(x--40)/(1-exp((-40-x)/1))', '0.06*(-49-x)/(1-exp((x--49)/20))',
               '0.08*(-40-x)/(1-exp((x--40)/1))', '0.4/(1+exp((-36-x)/2))', '1', '1', '1', '1']


def channel(kind=1, tag='Neuron Model Channel', formulas=NA_FORMULAS, legacy=False, marker=1234):
    out = string('Voltaris for Windows: Neuron channel description file version 2.0a' if legacy else tag)
    out += string('Fast Na channel') + string('Na') + word(1) + word(0) + double(45.0) + double(120.0)
    out += word(0) + double(150.0) + double(-44.0) + double(10.0) + double(0.3) + word(3)
    out += double(-68.0) + double(-6.5) + double(25.0) + word(1) + dword(0x80)
    out += word(1) * 3 if legacy else dword(1) * 6
    out += word(kind) + word(0) + word(0) + word(1) + word(0) + word(0)
    for t, a, b, c in [(3, -0.1, 45, -10), (2, 4, 70, -18), (2, 0.07, 70, -20), (1, 1, 40, -10)]:
        out += word(t) + double(a) + double(b) + double(c)
    for f in formulas:
        out += string(f)
    if not legacy:
        out += dword(marker)
    return out


def channels():
    for k in range(4):
        write('channel', 'ok_kind%d.chn' % k, channel(kind=k))
    write('channel', 'ok_user_formulas.chn',
          channel(kind=2, formulas=NA_FORMULAS[:4] + ['1/(1+exp((-40-x)/5))', '2', 'x', '']))
    write('channel', 'old_default.rec', channel(legacy=True))
    # An empty string may take the long length form (0xFF, then a 16-bit 0);
    # it is stored back in the short one.
    short = channel(kind=1, formulas=NA_FORMULAS[:7] + [''])
    assert short.endswith(b'\x00' + dword(1234))
    write('channel', 'ok_long_empty_string.chn', short[:-5] + b'\xff\x00\x00' + dword(1234))
    write('channel', 'bad_tag.chn', channel(tag='Neuron Synapse'))
    write('channel', 'bad_kind.chn', channel(kind=4))
    write('channel', 'bad_marker.chn', channel(marker=0))
    write('channel', 'bad_truncated.chn', channel()[:100])
    write('channel', 'bad_empty.chn', b'')


def formulas():
    for i, t in enumerate(NA_FORMULAS[:4] + ['-x^2', '2^3^2', 'exp x', 'log 100 + ln x', 'EXP(V)']):
        write('formula', 'ok_%d.txt' % i, t.encode())
    for i, t in enumerate(['2+*3', 'x x', '(x', 'x)+(x', '', 'sin(x)', '1e-3', '(*2)', 'exp*2',
                           '(2)(3)', '2 exp 1']):
        write('formula', 'bad_%d.txt' % i, t.encode())


def tutorials():
    write('tutorial', 'ok_course.tut',
          b'Voltaris\r\nMembranes\r\nintro.vtx\r\n<<Cables\r\nsub\\cable.vtx\r\n<<Empty\r\n'
          b'<<Ions\r\n/abs/goldman.vtx\r\nmissing.vtx\r\n<<Last\r\n')
    write('tutorial', 'ok_start_chapter.tut', b'VOLTARIS\nT\na.vtx\nA.VTX\nb.vtx.vtx\n\nb.vtx')
    write('tutorial', 'bad_empty.tut', b'')
    write('tutorial', 'bad_wrong_program.tut', b'Other\nT\na.vtx\n')
    write('tutorial', 'bad_no_pages.tut', b'Voltaris\nOnly a title\n<<Chapter\nmissing.vtx\n')


NRN30 = 'Voltaris for Windows: Neuron parameter file version 3.0a'
NRN20 = 'Voltaris for Windows: Neuron parameter file version 2.0a'


def old_synapse(active=0, desc='syn', increase=1, colour=0x80):
    return (word(active) + double(10.0) + word(1) + double(20.0) + string(desc) + double(0.0)
            + double(2.0) + double(0.1) + double(1.3) + double(20.0) + word(increase) + word(1) + word(1)
            + word(0) + double(0.01008) + double(-17.0) + double(0.7) + double(17.0) + word(0)
            + double(0.0) + word(0) + double(5.0) + word(50) + word(1) + double(0.0) + double(0.0)
            + dword(colour))


def nrn(banner=NRN30, extras=0, method=1, single=1, free_run=0, roll=0, clamp=0, leak=0.3,
        stim_display=0, channels=1, channel_banner=None, vc_stim_axis=1, diameter=25.0, picture=b'',
        channel_count=None):
    v30 = banner == NRN30
    out = string(banner) + word(1) + word(extras) + word(0) + word(0)
    out += double(0.02) + word(method)
    for v in (12.0, 0.03, 0.004, 4.0, 0.4):
        out += double(v)
    out += word(1) + word(0) + word(0)
    tops, bottoms = (50, 6, 70, 4, 1, 300), (-90, -1, -70, 0, 0, 0)
    for a in range(6):
        out += word(vc_stim_axis if a == 1 else 1) + word(a != 2) + dword(0x10 * (a + 1))
        out += double(tops[a]) + double(bottoms[a])
    for i in range(14):
        out += dword(i)
    for v in (41, -81, 21, -101, 61, -61, 151, -151, 5, 0, 3, 0):
        out += double(v)
    out += double(40.0) + word(clamp)
    for v in (0.003, 0.0, 0.6, 80, 0, 0, 2, 200, 10, 0, -65, 5, 0, 10, 2, 0, 0):
        out += double(v)
    for v in (leak, -61, 1.5, 0, -71, 2e6, 90, 0.003, 0.2, 400):
        out += double(v)
    out += word(single) + word(free_run) + word(0) + double(-55.0) + double(3.0) + word(1)
    for name, blocks in (('TTX', '1'), ('TEA', '2'), ('alphaBT', 'A'), ('Mine', 'B'), ('', '')):
        out += word(name == 'Mine') + string(name) + string(blocks)
    out += word(stim_display) + word(1) * 4 + word(2)
    out += word(1) + word(1) + word(0)          # clamp radios, current clamp shown, voltage clamp hidden
    out += word(1) + word(1) + word(1) * 8 + word(1) + word(1)
    out += word(1) * 5 + word(0)               # the calcium trace group hidden
    out += word(1) * 3
    if v30:
        out += word(0) + word(1)               # annotations not allowed, datum lines allowed
    out += word(0) + double(1.5e6) + double(0.75)
    if v30:
        out += word(2) * 6 + double(diameter) + double(2.5) + word(3) + word(4) + word(0) + word(1)
        out += dword(0) * 3 + word(0) + dword(35) + dword(12) + dword(8) + word(1) + word(roll)
    out += word(channels if channel_count is None else channel_count)
    for c in range(channels):
        if c == 0:
            out += word(0xFFFF) + word(1) + word(8) + b'CChannel'
        else:
            out += word(0x8001)
        rec = channel(legacy=True)
        if channel_banner is not None and c == channels - 1:
            rec = string(channel_banner) + rec[len(string('Voltaris for Windows: Neuron channel description file version 2.0a')):]
        out += rec
    for k in range(5):
        out += old_synapse(active=int(k == 1), desc='Syn %c' % (65 + k), increase=int(k != 3))
    out += word(0)                              # Results annotations
    out += word(2) + word(100) + word(200)      # vertical datum lines
    out += word(1) + word(50)                   # horizontal datum line
    out += word(0) + word(0)                    # extra add-ins, Setup annotations
    if extras:
        out += word(0) * 8 + word(10) + word(20) + word(610) + word(420) + picture
    return out


def legacy_neuron():
    p8 = bmp(2, 2, 8, bytes([0, 1, 0, 0, 2, 5, 0, 0]), bytes([0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0]),
             colours=3)
    write('legacy_neuron', 'ok_v30a.nrn', nrn())
    write('legacy_neuron', 'ok_v20a.nrn', nrn(banner=NRN20))
    write('legacy_neuron', 'ok_v30a_roll.nrn', nrn(roll=1, single=1))
    write('legacy_neuron', 'ok_v30a_free_store.nrn', nrn(single=0, free_run=0, method=2, channels=2))
    write('legacy_neuron', 'ok_v30a_picture.nrn', nrn(extras=1, picture=record(p8)))
    write('legacy_neuron', 'bad_banner.nrn', nrn(banner='Voltaris for Windows: HH parameter file version 3.0a'))
    write('legacy_neuron', 'bad_channel_banner.nrn', nrn(channels=2, channel_banner='Not a channel'))
    write('legacy_neuron', 'bad_truncated.nrn', nrn()[:400])
    write('legacy_neuron', 'bad_leak.nrn', nrn(leak=0.0))
    write('legacy_neuron', 'bad_method.nrn', nrn(method=3))
    write('legacy_neuron', 'bad_diameter.nrn', nrn(diameter=0.0))
    write('legacy_neuron', 'bad_channel_count.nrn', nrn(channel_count=60000))


documents()
wrong_class_documents()
network_time_steps()
dibs()
legacy_patch()
rtfs()
channels()
legacy_neuron()
formulas()
tutorials()
legacy_cable()
legacy_network()
legacy_hh()
