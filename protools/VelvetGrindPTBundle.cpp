// The Pro Tools bundle: everything comes from vg_protools_pt; its version script exports only
// the library entry NewMachOPlugIn and getPrivateDocs.
