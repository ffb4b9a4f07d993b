# `make package`: the Debian package tarvelin_VERSION_ARCH.deb, made by
# CPack from the install rules. Its dependencies are found by dpkg-shlibdeps
# from the libraries the programs link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvelin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "design oligonucleotide DNA probes from protein alignments")
set(CPACK_PACKAGE_DESCRIPTION
  "Tarvelin back-translates a stretch of a multiple alignment of protein
sequences with the codon preferences of the organism to be probed, takes the
most probable base at every nucleotide position as the best DNA sequence,
and lists the best probe-length windows of that sequence with their scores
and nearest-neighbour melting temperatures in a plain-text report. The
sequences can be weighed by a user weights file or by a dendrogram.

The package holds the desktop program, tarvelin, with a graph of the scores
along the sequence and printed reports, and tarvelin-batch, the same
calculation without windows for scripts, pipelines and cluster nodes.")
set(CPACK_PACKAGE_CONTACT "${TARVELIN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TARVELIN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without a font Qt draws every letter as an empty box.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# The platform plugin for Wayland sessions, and lp for the print queues.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
